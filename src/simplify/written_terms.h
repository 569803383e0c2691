#pragma once

#include <optional>
#include <span>

#include "expression.h"
#include "small_vector.h"

namespace derive::simplify {

// Terms as their number and the rest, and how the printers of text and of
// LaTeX write the terms of a sum.

// These three are asked of every term and factor, and are always inline.

// The number of a term: 6 for 6*x^2, 1 for x^2, a number itself.
[[nodiscard, gnu::always_inline]] inline Rational CoefficientOf(const Expr& term) {
  if (IsNumber(term)) return term->number;
  if (term->kind == Kind::kProduct && IsNumber(term->operands.front())) {
    return term->operands.front()->number;
  }
  return Rational(1);
}

// The factors of a term after its number: a product's, or the term itself.
[[nodiscard, gnu::always_inline]] inline std::span<const Expr> FactorsAfterNumber(
    const Expr& term) {
  if (term->kind != Kind::kProduct) return {&term, 1};
  const std::span<const Expr> factors = term->operands;
  return IsNumber(factors.front()) ? factors.subspan(1) : factors;
}

// A canonical term with its number replaced: the number goes in front of
// the rest's factors, which are in order already, or into the rest's one
// logarithm of a number where FoldIntoLogarithm allows. Canonical itself.
[[nodiscard]] Expr WithCoefficient(Arena& arena, const Rational& coefficient, const Expr& term);

// k times every term of a canonical sum, in the same order (which does not
// depend on the numbers); nothing when a number would not fit.
[[nodiscard]] MaybeExpr SumTimes(Arena& arena, const Expr& sum, const Rational& k);

// Whether a term is written after a minus: a negative number, or a product
// whose number is negative.
[[nodiscard, gnu::always_inline]] inline bool IsNegativeTerm(const Expr& e) {
  if (IsNumber(e)) return e->number.IsNegative();
  return e->kind == Kind::kProduct && IsNumber(e->operands.front()) &&
         e->operands.front()->number.IsNegative();
}

// -e for a term written after a minus, or a negative exponent written
// below the line: the number made positive, and left out when it is 1.
[[nodiscard]] Expr Negated(Arena& arena, const Expr& e);

// The terms of a sum in the order they are written: as they stand, except
// that a sum does not begin with a minus when a term can stand first
// without one (1-x^2, not -x^2+1).
[[nodiscard]] SmallVector<Expr, 8> TermsAsWritten(Arena& arena, const Expr& sum);

}  // namespace derive::simplify
