#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace derive::console {

// What Tab makes of the letters typed before the cursor: the function names
// of the catalog that begin with them.
struct FunctionCompletion {
  // What every one of those names has after `word`: what Tab inserts.
  std::string_view addition;
  // The names, in alphabetical order; empty when none begins with `word`.
  std::vector<std::string_view> names;
};

[[nodiscard]] FunctionCompletion CompleteFunctionName(std::string_view word);

// `names` laid out for a terminal `width` columns wide as lists of files
// are: in columns two spaces apart, down one column before the next, each
// row ended by LF.
[[nodiscard]] std::string NameColumns(const std::vector<std::string_view>& names, int width);

}  // namespace derive::console
