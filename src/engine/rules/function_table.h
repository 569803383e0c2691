#pragma once

#include <array>
#include <string_view>

#include "derive/expr_string.h"
#include "rules/template_fill.h"

namespace derive {

// One named function: its name and the templates of its derivative, by the
// chain rule. In the templates {A} is the argument as written (parentheses
// included), {D} its derivative and {S} the argument without enclosing
// parentheses, wrapped again when it holds a top-level operator.
struct FunctionRule {
  std::string_view name;
  Pattern whenDerivativeIsOne;  // D is exactly "1" and is left out
  Pattern otherwise;
  // arccotanh keeps the argument's enclosing parentheses in S.
  bool keepsArgumentParens = false;
  // Whether a template names {S}: told once, when the table is compiled,
  // rather than by a look along the pieces at every use.
  bool usesS = whenDerivativeIsOne.Uses(Slot::kS) || otherwise.Uses(Slot::kS);

  [[nodiscard]] constexpr bool UsesS() const { return usesS; }
};

inline constexpr std::size_t kFunctionCount = 27;

// In the order names are tried: longer names before the shorter names they
// extend, so that 'sinh' is not read as 'sin' applied to 'h...'.
extern const std::array<FunctionRule, kFunctionCount> kFunctionRules;

// The rule whose name the factor begins with, longest name first, or null.
[[nodiscard]] const FunctionRule* FindFunction(std::string_view factor);

}  // namespace derive
