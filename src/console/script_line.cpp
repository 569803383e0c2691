#include "script_line.h"

#include "derive/derive.h"

namespace derive::console {

bool WriteDerivativeLine(Engine& engine, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, const DerivativeForm& form,
                         ByteSink& output, Diagnostics& diagnostics) {
  return WriteDerivativeLine(engine.Derive(expression), expression, cut, where, unit, form, output,
                             diagnostics);
}

bool WriteDerivativeLine(const Derivation& derivation, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, const DerivativeForm& form,
                         ByteSink& output, Diagnostics& diagnostics) {
  // A text with a piece that no rule knows is no derivative ("cosn(x)*").
  const bool derived = HasDerivative(derivation);
  if (derived) WriteDerivative(output, derivation.text.View(), form);
  output.Write("\n");
  ReportExpression(diagnostics, where, unit, expression, cut, derivation);
  return derived;
}

}  // namespace derive::console
