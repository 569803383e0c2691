#pragma once

#include <array>
#include <string_view>

#include "catalog/functions.h"
#include "derive/expr_string.h"
#include "rules/template_fill.h"

namespace derive {

// One named function as the engine uses it: its name and the templates of
// its derivative by the chain rule, compiled from its catalog row.
struct FunctionRule {
  std::string_view name;
  Pattern whenDerivativeIsOne;  // D is exactly "1" and is left out
  Pattern otherwise;
  bool keepsArgumentParens = false;
  // Whether a template names {S}: told once, when the table is compiled,
  // rather than by a look along the pieces at every use.
  bool usesS = whenDerivativeIsOne.Uses(Slot::kS) || otherwise.Uses(Slot::kS);

  [[nodiscard]] constexpr bool UsesS() const { return usesS; }
};

inline constexpr std::size_t kFunctionCount = catalog::kFunctionCount;

// In the catalog's order, which is the order names are tried.
extern const std::array<FunctionRule, kFunctionCount> kFunctionRules;

// The rule whose name the factor begins with, longest name first, or null.
[[nodiscard]] const FunctionRule* FindFunction(std::string_view factor);

}  // namespace derive
