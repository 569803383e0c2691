#include "script_line.h"

#include "derive/derive.h"

namespace derive::console {

bool WriteDerivativeLine(Engine& engine, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, ByteSink& output,
                         Diagnostics& diagnostics) {
  return WriteDerivativeLine(engine.Derive(expression), expression, cut, where, unit, output,
                             diagnostics);
}

bool WriteDerivativeLine(const Derivation& derivation, const ExprString& expression, bool cut,
                         const Location& where, InputUnit unit, ByteSink& output,
                         Diagnostics& diagnostics) {
  // A text with a piece that no rule knows is no derivative ("cosn(x)*").
  const bool derived = HasDerivative(derivation);
  if (derived) output.Write(derivation.text.View());
  output.Write("\n");
  ReportExpression(diagnostics, where, unit, expression, cut, derivation);
  return derived;
}

}  // namespace derive::console
