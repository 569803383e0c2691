#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "catalog/functions.h"
#include "catalog/name_finder.h"

namespace derive::catalog {

// The catalog's names, in its order, and the one search over them that the
// engine and the simplifier share.
inline constexpr std::array<std::string_view, kFunctionCount> kFunctionNames = [] {
  std::array<std::string_view, kFunctionCount> names{};
  for (std::size_t i = 0; i < kFunctionCount; ++i) names[i] = kFunctions[i].name;
  return names;
}();

inline constexpr NameFinder<kFunctionCount> kFunctionNameFinder(kFunctionNames);

// The row of the longest name that `text` begins with, or kFunctionCount.
[[nodiscard]] inline std::size_t FindFunctionRow(std::string_view text) {
  return kFunctionNameFinder.Find(text);
}

}  // namespace derive::catalog
