#include "rules/function_table.h"

#include <utility>

#include "rules/name_finder.h"

namespace derive {

namespace {

template <std::size_t... I>
consteval std::array<FunctionRule, kFunctionCount> CompileRules(
    std::index_sequence<I...> /*rows*/) {
  return {{FunctionRule{catalog::kFunctions[I].name, catalog::kFunctions[I].whenDerivativeIsOne,
                        catalog::kFunctions[I].otherwise,
                        catalog::kFunctions[I].keepsArgumentParens}...}};
}

constexpr std::array<std::string_view, kFunctionCount> kNames = [] {
  std::array<std::string_view, kFunctionCount> names{};
  for (std::size_t i = 0; i < kFunctionCount; ++i) names[i] = catalog::kFunctions[i].name;
  return names;
}();

using Finder = NameFinder<kFunctionCount>;
constexpr Finder kFinder(kNames);

}  // namespace

constexpr std::array<FunctionRule, kFunctionCount> kFunctionRules =
    CompileRules(std::make_index_sequence<kFunctionCount>());

// Out of line: inlined into the factor level, the search's locals would
// widen a frame that every nested level repeats.
[[gnu::noinline]] const FunctionRule* FindFunction(std::string_view factor) {
  const std::size_t row = kFinder.Find(factor);
  return row == Finder::kNotFound ? nullptr : &kFunctionRules[row];
}

}  // namespace derive
