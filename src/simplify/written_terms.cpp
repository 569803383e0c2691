/*
 * Puts new numbers in front of canonical terms and readies terms for printing with their signs.
 * SumTimes scales a sum by handing each term to WithCoefficient; Negated and TermsAsWritten serve
 * the writing of minus signs. Results are built from copied operand lists, so the expressions
 * given keep theirs.
 */
#include "written_terms.h"

#include <algorithm>
#include <optional>

#include "number_powers.h"

namespace derive::simplify {

Expr WithCoefficient(Arena& arena, const Rational& coefficient, const Expr& term) {
  if (IsNumber(term)) return MakeNumber(arena, coefficient);
  if (coefficient == CoefficientOf(term)) return term;
  const std::span<const Expr> rest = FactorsAfterNumber(term);
  if (coefficient.IsOne() && rest.size() == 1) return rest.front();
  // The number goes into a logarithm of a number as it does in any product,
  // wherever a term's number comes from: like terms met, a sum scaled.
  Rational number = coefficient;
  SmallVector<Expr, 8> factors(arena, rest);
  // The fold may change both the number and the factors, so both are tested again here.
  if (FoldIntoLogarithm(arena, number, factors) && number.IsOne() && factors.size() == 1) {
    return factors.front();
  }
  if (!number.IsOne()) factors.PushFront(MakeNumber(arena, number));
  const Expr product = MakeProduct(arena, factors);
  product->canonical = true;
  return product;
}

MaybeExpr SumTimes(Arena& arena, const Expr& sum, const Rational& k) {
  SmallVector<Expr, 8> terms(arena);
  for (const Expr& term : sum->operands) {
    const std::optional<Rational> coefficient = CoefficientOf(term).Times(k, arena);
    // Zero is refused too: WithCoefficient would build 0*x from it.
    if (!coefficient || coefficient->IsZero()) return std::nullopt;
    terms.push_back(WithCoefficient(arena, *coefficient, term));
  }
  const Expr scaled = MakeSum(arena, terms);
  scaled->canonical = true;
  return scaled;
}

Expr Negated(Arena& arena, const Expr& e) {
  if (IsNumber(e)) return MakeNumber(arena, e->number.Negated(arena).value_or(e->number));
  if (e->kind != Kind::kProduct) return e;
  SmallVector<Expr, 8> factors(arena, e->operands);
  // A product must have its number first, as IsNegativeTerm checks; it is read here untested.
  const std::optional<Rational> positive = factors.front()->number.Negated(arena);
  if (!positive) return e;
  if (positive->IsOne()) {
    factors.Erase(0);
  } else {
    factors.front() = MakeNumber(arena, *positive);
  }
  // -1*x gives x itself, -1*x*y the product x*y.
  return factors.size() == 1 ? factors.front() : MakeProduct(arena, factors);
}

SmallVector<Expr, 8> TermsAsWritten(Arena& arena, const Expr& sum) {
  SmallVector<Expr, 8> terms(arena, sum->operands);
  const auto positive =
      std::find_if(terms.begin(), terms.end(), [](const Expr& t) { return !IsNegativeTerm(t); });
  // Only the first term without a minus moves: -a, -b, 1, c becomes 1, -a, -b, c.
  if (positive != terms.end()) std::rotate(terms.begin(), positive, positive + 1);
  return terms;
}

}  // namespace derive::simplify
