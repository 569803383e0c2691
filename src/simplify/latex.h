#pragma once

#include <string>

#include "expression.h"

namespace derive::simplify {

// The expression as LaTeX: \frac{...}{...} for quotients, \sqrt{...},
// \left|u\right| for abs, powers with braces, \sin, \cosh, \arctan, \ln and
// the other functions that LaTeX names (cotan is \cot, cosec \csc, cotanh
// \coth), \operatorname{...} for the rest (\operatorname{arccosech}).
// The nodes it makes on the way are made in `arena`.
[[nodiscard]] std::string Latex(Arena& arena, const Expr& e);

}  // namespace derive::simplify
