#include "rules/function_table.h"

#include <utility>

#include "catalog/function_names.h"

namespace derive {

namespace {

template <std::size_t... I>
consteval std::array<FunctionRule, kFunctionCount> CompileRules(
    std::index_sequence<I...> /*rows*/) {
  return {{FunctionRule{catalog::kFunctions[I].name, catalog::kFunctions[I].whenDerivativeIsOne,
                        catalog::kFunctions[I].otherwise,
                        catalog::kFunctions[I].keepsArgumentParens}...}};
}

}  // namespace

constexpr std::array<FunctionRule, kFunctionCount> kFunctionRules =
    CompileRules(std::make_index_sequence<kFunctionCount>());

// Out of line: inlined into the factor level, the search's locals would
// widen a frame that every nested level repeats.
[[gnu::noinline]] const FunctionRule* FindFunction(std::string_view factor) {
  const std::size_t row = catalog::FindFunctionRow(factor);
  return row == kFunctionCount ? nullptr : &kFunctionRules[row];
}

}  // namespace derive
