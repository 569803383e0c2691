#include "script_line.h"

#include "derive/derive.h"

namespace derive::console {

bool WriteDerivativeLine(Engine& engine, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, const DerivativeForm& form,
                         ByteSink& output, Diagnostics& diagnostics) {
  return WriteDerivativeLine(engine, engine.Derive(expression), expression, cut, where, unit, form,
                             output, diagnostics);
}

bool WriteDerivativeLine(Engine& engine, const Derivation& first, const ExprString& expression,
                         bool cut, const Location& where, InputUnit unit,
                         const DerivativeForm& form, ByteSink& output, Diagnostics& diagnostics) {
  // Each order from the one before; one without a derivative ends it.
  Derivation derivation = first;
  for (int order = 2; order <= form.order && HasDerivative(derivation); ++order) {
    derivation = DeriveNextOrder(&engine, derivation, form);
  }
  // A text with a piece that no rule knows is no derivative ("cosn(x)*").
  const bool derived = HasDerivative(derivation);
  if (derived) WriteDerivative(output, derivation.text.View(), form);
  output.Write("\n");
  ReportExpression(diagnostics, where, unit, expression, cut, derivation);
  return derived;
}

}  // namespace derive::console
