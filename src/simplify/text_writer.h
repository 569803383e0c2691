#pragma once

#include <string>
#include <string_view>

#include "layout.h"

namespace derive::simplify {

// A layout in derive's own syntax, which derive reads back with the same
// meaning, grouping a/b/c either way: "x*cos(x)+sin(x)", "-2*x/(x^2+1)^2".
// The text is kept with the layout in the arena.
[[nodiscard]] std::string_view TextOf(Arena& arena, Lay e);
// The length of that text, written into `scratch` and not kept: for a
// layout made only to be measured, whose parts keep theirs.
[[nodiscard]] std::size_t MeasuredLength(Arena& arena, Lay e, std::string& scratch);

}  // namespace derive::simplify
