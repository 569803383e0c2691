#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "derive/pipeline.h"
#include "notation/syntax_error.h"
#include "notation/variable_swap.h"

namespace derive::pipeline {

// What one expression is called in its messages: a "line" of input or an
// "expression" given as an argument.
enum class InputUnit : unsigned char { kLine, kExpression };

[[nodiscard]] inline InputUnit UnitOf(const LineForm& form) {
  return form.mode == LineMode::kArguments ? InputUnit::kExpression : InputUnit::kLine;
}

using Said = std::vector<LineDiagnostic>;

// Whether the parentheses of `text` pair up: none closes before it opens
// and none is left open.
[[nodiscard]] bool ParenthesesBalance(std::string_view text);

// "warning: line cut to 255 characters", or "expression" for an argument.
void ReportCut(Said& said, InputUnit unit);

// Why a line has nothing to derive: its fault, at its column, or else the
// refusal said as it is.
void ReportUnread(Said& said, const std::optional<notation::SyntaxError>& fault,
                  std::string_view refusal);

// Reports what went wrong with one expression: first the warnings (the
// input was cut to 255 characters, its parentheses do not pair up), then
// why it has no derivative. Returns whether it has one (HasDerivative).
// The piece without a rule is named in the letters of the line (`swap`),
// with a hint of the common notation unless it is read already (`common`).
bool ReportExpression(Said& said, InputUnit unit, const ExprString& expression, bool cut,
                      const Derivation& derivation, const notation::VariableSwap& swap = {},
                      bool common = false);

// Whether a derivation gives a derivative that means something: it did not
// fail, every piece had a rule, and the text is not empty (an operand left
// out, as in "x*", can give the empty text).
[[nodiscard]] inline bool HasDerivative(const Derivation& derivation) {
  return !derivation.failed && !derivation.noRule && !derivation.text.Empty();
}

}  // namespace derive::pipeline
