#pragma once

#include <optional>

#include "expression.h"

namespace derive::simplify {

// The canonical form of an expression: numbers folded exactly, sums and
// products flattened, like terms combined (x+x is 2*x), powers of one base
// merged (x*x is x^2, x^3/x is x^2), no term 0, no factor 1, no power 0 or
// 1, and terms and factors in one order: terms with x first, higher powers
// of x before lower ones, constants last; in a product the number first,
// then the factors without x, then those with x. Every step is an identity
// wherever both sides are defined; merging powers may widen the domain (x/x
// is 1, also at 0). Nothing when a number would not fit a Rational or a
// number is divided by zero: the text is then best left as it was. The
// nodes are made in `arena`.
[[nodiscard]] MaybeExpr Canonical(Arena& arena, const Expr& e);

}  // namespace derive::simplify
