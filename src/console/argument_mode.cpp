#include "argument_mode.h"

#include "derive/expr_string.h"
#include "script_line.h"
#include "stop_signals.h"

namespace derive::console {

ExitStatus DeriveArguments(Engine& engine, std::span<const std::string_view> expressions,
                           const DerivativeForm& form, ByteSink& output, Diagnostics& diagnostics) {
  ExitStatus status = ExitStatus::kSuccess;
  std::size_t number = 0;
  for (const std::string_view text : expressions) {
    ++number;
    const ExprString expression(text);
    const bool cut = text.size() > ExprString::kCapacity;
    if (!WriteDerivativeLine(engine, expression, cut, Location::Argument(number),
                             InputUnit::kExpression, form, output, diagnostics)) {
      status = ExitStatus::kNoDerivative;
    }
    if (output.Error() != 0 || StopSignal() != 0) break;
  }
  return status;
}

}  // namespace derive::console
