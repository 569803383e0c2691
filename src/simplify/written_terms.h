#pragma once

#include "expression.h"
#include "small_vector.h"

namespace derive::simplify {

// How the printers of text and of LaTeX write the terms of a sum.

// Whether a term is written after a minus: a negative number, or a product
// whose number is negative.
[[nodiscard]] bool IsNegativeTerm(const Expr& e);

// -e for a term written after a minus, or a negative exponent written
// below the line: the number made positive, and left out when it is 1.
[[nodiscard]] Expr Negated(const Expr& e);

// The terms of a sum in the order they are written: as they stand, except
// that a sum does not begin with a minus when a term can stand first
// without one (1-x^2, not -x^2+1).
[[nodiscard]] SmallVector<Expr, 8> TermsAsWritten(const Expr& sum);

}  // namespace derive::simplify
