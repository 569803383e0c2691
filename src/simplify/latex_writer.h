#pragma once

#include <string>

#include "layout.h"

namespace derive::simplify {

// A layout as LaTeX, written as textbooks write it: side by side for a
// product, \cdot only before a factor that begins with a digit (or a
// fraction after one), \frac, \sqrt, \left| \right|, a function's argument
// bare where it is one letter or number (\sin x, \ln 2 \cdot 2^{x}), a
// function's whole power on its name (\cos^{2} x).
[[nodiscard]] std::string LatexOf(Lay e);

}  // namespace derive::simplify
