#pragma once

#include <cstddef>
#include <string>

#include "layout.h"

namespace derive::simplify {

// A layout in derive's own syntax, which derive reads back with the same
// meaning, grouping a/b/c either way: "x*cos(x)+sin(x)", "-2*x/(x^2+1)^2".
[[nodiscard]] std::string TextOf(Lay e);
// The same after what `text` holds, in its memory.
void AppendTextOf(Lay e, std::string& text);
// The length of that text, worked out from the lengths of the parts and
// kept with the layout, without the text being written.
[[nodiscard]] std::size_t TextLengthOf(Lay e);

}  // namespace derive::simplify
