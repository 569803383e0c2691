/*
 * Reports what went wrong with one expression and tells the caller whether it has a derivative.
 * ReportExpression first gives warnings, for a cut and for unbalanced parentheses, then at most
 * one message on the derivation itself. ReportUnread serves text refused with a syntax error or a
 * general refusal.
 */
#include "expression_report.h"

#include <optional>
#include <string>

#include "notation/suggestion.h"

namespace derive::console {

namespace {

std::string_view FailureMessage(FailureCause cause, InputUnit unit) {
  switch (cause) {
    case FailureCause::kEmptyInput:
      return unit == InputUnit::kLine ? "empty line" : "empty expression";
    case FailureCause::kLength:
      return "derivative longer than 255 characters";
    case FailureCause::kStackBudget:
      return "nested too deeply for the engine's stack budget";
    case FailureCause::kScratchPool:
      return "nested too deeply for the engine's scratch pool";
    case FailureCause::kNone:
      break;
  }
  // Reached for kNone, which has no wording: the message is then empty.
  return {};
}

}  // namespace

// Order matters as well as number: ")(" takes the depth to -1 at its first character and fails at
// once, although the counts agree.
bool ParenthesesBalance(std::string_view text) {
  long depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

void ReportCut(Diagnostics& diagnostics, const Location& where, InputUnit unit) {
  diagnostics.Report(where, unit == InputUnit::kLine ? "warning: line" : "warning: expression",
                     " cut to 255 characters");
}

void ReportUnread(Diagnostics& diagnostics, const Location& where,
                  const std::optional<notation::SyntaxError>& fault, std::string_view refusal) {
  if (fault) {
    diagnostics.Report(where.AtColumn(static_cast<std::size_t>(fault->column)), fault->message);
    return;
  }
  diagnostics.Report(where, refusal);
}

bool ReportExpression(Diagnostics& diagnostics, const Location& where, InputUnit unit,
                      const ExprString& expression, bool cut, const Derivation& derivation,
                      const notation::VariableSwap& swap, bool common) {
  if (cut) ReportCut(diagnostics, where, unit);
  if (!ParenthesesBalance(expression.View())) {
    diagnostics.Report(where, "warning: unbalanced parentheses");
  }
  // The tests run from the most serious outcome down, so an empty text is reported only when
  // neither a failure nor a missing rule explains it.
  if (derivation.failed) {
    diagnostics.Report(where, FailureMessage(derivation.cause, unit));
  } else if (derivation.noRule) {
    // With a variable other than x, the piece goes back through the swap before it is quoted or
    // used to find a hint.
    const std::string piece =
        swap.variable == 'x' ? std::string(derivation.unknownPiece.View())
                             : notation::FromEngineVariable(derivation.unknownPiece.View(), swap);
    const std::optional<std::string> hint = common ? std::nullopt : notation::SuggestionFor(piece);
    // The joined strings are temporaries that last until Report returns, long enough for the views
    // it takes.
    diagnostics.Report(where, "no rule for '" + piece + "'", hint ? "; " : "", hint ? *hint : "");
  } else if (derivation.text.Empty()) {
    diagnostics.Report(where, "derivative is empty");
  }
  // The result depends on the derivation alone; a warning does not change it.
  return HasDerivative(derivation);
}

}  // namespace derive::console
