/*
 * Puts into words what went wrong with one expression, appending to the caller's list in the order
 * the messages are to be read. Input that could not be read gets one message, its fault or else
 * its refusal. Input that went to the engine gets its warnings first, then at most one reason for
 * having no derivative.
 */
#include "expression_report.h"

#include <optional>
#include <string>

#include "notation/suggestion.h"

namespace derive::pipeline {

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
  return {};
}

void Say(Said& said, std::string message, std::size_t column = 0) {
  said.push_back({column, std::move(message)});
}

}  // namespace

bool ParenthesesBalance(std::string_view text) {
  // The depth may never go below zero: ")(" fails at its first character, though its counts match,
  // while "((x)" fails only at the end, with depth 1.
  long depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

void ReportCut(Said& said, InputUnit unit) {
  Say(said, unit == InputUnit::kLine ? "warning: line cut to 255 characters"
                                     : "warning: expression cut to 255 characters");
}

void ReportUnread(Said& said, const std::optional<notation::SyntaxError>& fault,
                  std::string_view refusal) {
  if (fault) {
    Say(said, fault->message, static_cast<std::size_t>(fault->column));
    return;
  }
  Say(said, std::string(refusal));
}

bool ReportExpression(Said& said, InputUnit unit, const ExprString& expression, bool cut,
                      const Derivation& derivation, const notation::VariableSwap& swap,
                      bool common) {
  if (cut) ReportCut(said, unit);
  if (!ParenthesesBalance(expression.View())) Say(said, "warning: unbalanced parentheses");
  // One reason at most is given, in this order: a failed derivation is not also reported as empty,
  // nor is one whose piece had no rule.
  if (derivation.failed) {
    Say(said, std::string(FailureMessage(derivation.cause, unit)));
  } else if (derivation.noRule) {
    const std::string piece =
        swap.variable == 'x' ? std::string(derivation.unknownPiece.View())
                             : notation::FromEngineVariable(derivation.unknownPiece.View(), swap);
    const std::optional<std::string> hint = common ? std::nullopt : notation::SuggestionFor(piece);
    Say(said, "no rule for '" + piece + "'" + (hint ? "; " + *hint : std::string()));
  } else if (derivation.text.Empty()) {
    Say(said, "derivative is empty");
  }
  // False in just the three cases told apart above; a cut or unbalanced expression that still has
  // a derivative returns true.
  return HasDerivative(derivation);
}

}  // namespace derive::pipeline
