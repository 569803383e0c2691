#include "written_terms.h"

#include <algorithm>
#include <optional>

namespace derive::simplify {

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
