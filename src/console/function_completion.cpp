/*
 * Finds the catalog names that begin with a typed word and lays out lists of names in columns.
 * CompleteFunctionName collects and sorts the matches, then takes what they share beyond the word.
 * NameColumns works on whatever list it is given.
 */
#include "function_completion.h"

#include <algorithm>
#include <cstddef>

#include "catalog/functions.h"

namespace derive::console {

namespace {

constexpr std::size_t kColumnGap = 2;

// How far `a` and `b` agree from their start.
std::size_t CommonLength(std::string_view a, std::string_view b) {
  // Given both ends, mismatch stops at the end of the shorter name.
  const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(inA - a.begin());
}

}  // namespace

FunctionCompletion CompleteFunctionName(std::string_view word) {
  FunctionCompletion completion;
  for (const catalog::Function& function : catalog::kFunctions) {
    if (function.name.starts_with(word)) completion.names.push_back(function.name);
  }
  if (completion.names.empty()) return completion;
  std::sort(completion.names.begin(), completion.names.end());
  // Sorted, the first and the last name differ the soonest.
  const std::string_view first = completion.names.front();
  const std::size_t common = CommonLength(first, completion.names.back());
  // If "si" matched just sin and sinh, the common length would be 3 and the addition "n".
  completion.addition = first.substr(word.size(), common - word.size());
  return completion;
}

std::string NameColumns(const std::vector<std::string_view>& names, int width) {
  std::size_t columnWidth = 0;
  for (const std::string_view name : names) columnWidth = std::max(columnWidth, name.size());
  columnWidth += kColumnGap;
  // The last column needs no gap after it.
  const std::size_t fit = (static_cast<std::size_t>(std::max(width, 0)) + kColumnGap) / columnWidth;
  // At width 20 with a longest name of 6, 22 / 8 gives 2 columns; a terminal too narrow still gets
  // one.
  const std::size_t columns = std::max<std::size_t>(fit, 1);
  const std::size_t rows = (names.size() + columns - 1) / columns;
  std::string text;
  for (std::size_t row = 0; row < rows; ++row) {
    // Five names in 2 columns make 3 rows, and row 0 holds names 0 and 3.
    for (std::size_t at = row; at < names.size(); at += rows) {
      text.append(names[at]);
      if (at + rows < names.size()) text.append(columnWidth - names[at].size(), ' ');
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace derive::console
