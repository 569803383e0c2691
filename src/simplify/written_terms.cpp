#include "written_terms.h"

#include <algorithm>
#include <optional>

namespace derive::simplify {

Rational CoefficientOf(const Expr& term) {
  if (IsNumber(term)) return term->number;
  if (term->kind == Kind::kProduct && IsNumber(term->operands.front())) {
    return term->operands.front()->number;
  }
  return Rational(1);
}

std::span<const Expr> FactorsAfterNumber(const Expr& term) {
  if (term->kind != Kind::kProduct) return {&term, 1};
  const std::span<const Expr> factors = term->operands;
  return IsNumber(factors.front()) ? factors.subspan(1) : factors;
}

Expr WithCoefficient(const Rational& coefficient, const Expr& term) {
  if (IsNumber(term)) return MakeNumber(coefficient);
  if (coefficient == CoefficientOf(term)) return term;
  const std::span<const Expr> rest = FactorsAfterNumber(term);
  if (coefficient.IsOne() && rest.size() == 1) return rest.front();
  SmallVector<Expr, 8> factors;
  if (!coefficient.IsOne()) factors.push_back(MakeNumber(coefficient));
  factors.Append(rest);
  const Expr product = MakeProduct(factors);
  product->canonical = true;
  return product;
}

std::optional<Expr> SumTimes(const Expr& sum, const Rational& k) {
  SmallVector<Expr, 8> terms;
  for (const Expr& term : sum->operands) {
    const std::optional<Rational> coefficient = CoefficientOf(term).Times(k);
    if (!coefficient || coefficient->IsZero()) return std::nullopt;
    terms.push_back(WithCoefficient(*coefficient, term));
  }
  const Expr scaled = MakeSum(terms);
  scaled->canonical = true;
  return scaled;
}

bool IsNegativeTerm(const Expr& e) {
  if (IsNumber(e)) return e->number.IsNegative();
  return e->kind == Kind::kProduct && IsNumber(e->operands.front()) &&
         e->operands.front()->number.IsNegative();
}

Expr Negated(const Expr& e) {
  if (IsNumber(e)) return MakeNumber(e->number.Negated().value_or(e->number));
  if (e->kind != Kind::kProduct) return e;
  SmallVector<Expr, 8> factors(e->operands);
  const std::optional<Rational> positive = factors.front()->number.Negated();
  if (!positive) return e;
  if (positive->IsOne()) {
    factors.Erase(0);
  } else {
    factors.front() = MakeNumber(*positive);
  }
  return factors.size() == 1 ? factors.front() : MakeProduct(factors);
}

SmallVector<Expr, 8> TermsAsWritten(const Expr& sum) {
  SmallVector<Expr, 8> terms(sum->operands);
  const auto positive =
      std::find_if(terms.begin(), terms.end(), [](const Expr& t) { return !IsNegativeTerm(t); });
  if (positive != terms.end()) std::rotate(terms.begin(), positive, positive + 1);
  return terms;
}

}  // namespace derive::simplify
