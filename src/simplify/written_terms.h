#pragma once

#include <optional>
#include <span>

#include "expression.h"
#include "small_vector.h"

namespace derive::simplify {

// Terms as their number and the rest, and how the printers of text and of
// LaTeX write the terms of a sum.

// The number of a term: 6 for 6*x^2, 1 for x^2, a number itself.
[[nodiscard]] Rational CoefficientOf(const Expr& term);

// The factors of a term after its number: a product's, or the term itself.
[[nodiscard]] std::span<const Expr> FactorsAfterNumber(const Expr& term);

// A canonical term with its number replaced: the number goes in front of
// the rest's factors, which are in order already. Canonical itself.
[[nodiscard]] Expr WithCoefficient(Arena& arena, const Rational& coefficient, const Expr& term);

// k times every term of a canonical sum, in the same order (which does not
// depend on the numbers); nothing when a number would not fit.
[[nodiscard]] std::optional<Expr> SumTimes(Arena& arena, const Expr& sum, const Rational& k);

// Whether a term is written after a minus: a negative number, or a product
// whose number is negative.
[[nodiscard]] bool IsNegativeTerm(const Expr& e);

// -e for a term written after a minus, or a negative exponent written
// below the line: the number made positive, and left out when it is 1.
[[nodiscard]] Expr Negated(Arena& arena, const Expr& e);

// The terms of a sum in the order they are written: as they stand, except
// that a sum does not begin with a minus when a term can stand first
// without one (1-x^2, not -x^2+1).
[[nodiscard]] SmallVector<Expr, 8> TermsAsWritten(Arena& arena, const Expr& sum);

}  // namespace derive::simplify
