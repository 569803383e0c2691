#pragma once

#include <string>

#include "expression.h"

namespace derive::simplify {

// The text of a canonical expression in derive's syntax, with as few
// parentheses as people need: "6*x+2", "x/2", "-3/(x+1)^2",
// "x^(1/2)". A product is written as one numerator over one denominator,
// never as a chain a/b/c, so that people and derive's own reader (which
// takes a/b/c as a/(b/c)) read the same text alike.
// Each node keeps its text, made in `arena`.
[[nodiscard]] std::string Print(Arena& arena, const Expr& e);

}  // namespace derive::simplify
