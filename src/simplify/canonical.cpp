#include "canonical.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace derive::simplify {

namespace {

using Maybe = std::optional<Expr>;

// A term as a number times the rest: 6*x^2 is 6 and x^2; 5 is 5 and nothing.
struct ScaledTerm {
  Rational coefficient{1};
  Expr rest;  // null for a number
};

ScaledTerm SplitCoefficient(const Expr& term) {
  if (IsNumber(term)) return {term->number, nullptr};
  if (term->kind != Kind::kProduct || !IsNumber(term->operands.front())) return {Rational(1), term};
  std::vector<Expr> others(term->operands.begin() + 1, term->operands.end());
  Expr rest = others.size() == 1 ? others.front() : MakeProduct(std::move(others));
  return {term->operands.front()->number, std::move(rest)};
}

// A factor as a base and an exponent: x^2 is x and 2; x is x and 1.
std::pair<Expr, Expr> SplitPower(const Expr& factor) {
  if (factor->kind == Kind::kPower) return {factor->operands[0], factor->operands[1]};
  return {factor, MakeNumber(Rational(1))};
}

// The power of x in a term that is x^n times factors without x; 0 for any
// other term.
Rational DegreeInX(const Expr& term) {
  const ScaledTerm scaled = SplitCoefficient(term);
  if (!scaled.rest) return Rational(0);
  const std::vector<Expr> single{scaled.rest};
  const std::vector<Expr>& factors =
      scaled.rest->kind == Kind::kProduct ? scaled.rest->operands : single;
  Rational degree(0);
  for (const Expr& factor : factors) {
    const auto [base, exponent] = SplitPower(factor);
    if (IsVariable(base) && IsNumber(exponent)) degree = exponent->number;
  }
  return degree;
}

// Terms with x first, higher powers of x first, then by structure.
bool TermBefore(const Expr& a, const Expr& b) {
  const bool ax = HoldsX(a);
  const bool bx = HoldsX(b);
  if (ax != bx) return ax;
  const Rational da = DegreeInX(a);
  const Rational db = DegreeInX(b);
  if (!(da == db)) return db < da;
  return Compare(SplitCoefficient(a).rest, SplitCoefficient(b).rest) < 0;
}

// Factors without x first; among those with x, powers of x first.
bool FactorBefore(const Expr& a, const Expr& b) {
  const bool ax = HoldsX(a);
  const bool bx = HoldsX(b);
  if (ax != bx) return bx;
  const bool aPowerOfX = IsVariable(SplitPower(a).first);
  const bool bPowerOfX = IsVariable(SplitPower(b).first);
  if (aPowerOfX != bPowerOfX) return aPowerOfX;
  return Compare(a, b) < 0;
}

Maybe CanonicalSum(const std::vector<Expr>& terms);
Maybe CanonicalProduct(const std::vector<Expr>& factors);
Maybe CanonicalPower(const Expr& base, const Expr& exponent);

// coefficient * rest, in canonical form, for a canonical rest.
Maybe Scaled(const Rational& coefficient, const Expr& rest) {
  if (!rest) return MakeNumber(coefficient);
  return CanonicalProduct({MakeNumber(coefficient), rest});
}

Maybe CanonicalSum(const std::vector<Expr>& given) {
  // Flatten and take the canonical form of every term. A term that is a
  // number times a sum is spread over its terms, -(x+1) as -x-1, so that
  // like terms meet.
  std::vector<Expr> terms;
  for (const Expr& term : given) {
    const Maybe canonical = Canonical(term);
    if (!canonical) return std::nullopt;
    const Expr& t = *canonical;
    if (t->kind == Kind::kSum) {
      terms.insert(terms.end(), t->operands.begin(), t->operands.end());
    } else if (t->kind == Kind::kProduct && t->operands.size() == 2 && IsNumber(t->operands[0]) &&
               t->operands[1]->kind == Kind::kSum) {
      for (const Expr& inner : t->operands[1]->operands) {
        const Maybe scaled = CanonicalProduct({t->operands[0], inner});
        if (!scaled) return std::nullopt;
        terms.push_back(*scaled);
      }
    } else {
      terms.push_back(t);
    }
  }
  // Like terms share their rest: add their numbers.
  Rational constant(0);
  std::vector<ScaledTerm> combined;
  for (const Expr& term : terms) {
    const ScaledTerm scaled = SplitCoefficient(term);
    if (!scaled.rest) {
      const std::optional<Rational> sum = constant.Plus(scaled.coefficient);
      if (!sum) return std::nullopt;
      constant = *sum;
      continue;
    }
    const auto like = std::find_if(combined.begin(), combined.end(), [&](const ScaledTerm& other) {
      return Compare(other.rest, scaled.rest) == 0;
    });
    if (like == combined.end()) {
      combined.push_back(scaled);
      continue;
    }
    const std::optional<Rational> sum = like->coefficient.Plus(scaled.coefficient);
    if (!sum) return std::nullopt;
    like->coefficient = *sum;
  }
  std::vector<Expr> kept;
  for (const ScaledTerm& term : combined) {
    if (term.coefficient.IsZero()) continue;
    const Maybe scaled = Scaled(term.coefficient, term.rest);
    if (!scaled) return std::nullopt;
    kept.push_back(*scaled);
  }
  std::sort(kept.begin(), kept.end(), TermBefore);
  if (!constant.IsZero() || kept.empty()) kept.push_back(MakeNumber(constant));
  return kept.size() == 1 ? kept.front() : MakeSum(std::move(kept));
}

Maybe CanonicalProduct(const std::vector<Expr>& given) {
  // Flatten and take the canonical form of every factor.
  std::vector<Expr> factors;
  for (const Expr& factor : given) {
    const Maybe canonical = Canonical(factor);
    if (!canonical) return std::nullopt;
    if ((*canonical)->kind == Kind::kProduct) {
      factors.insert(factors.end(), (*canonical)->operands.begin(), (*canonical)->operands.end());
    } else {
      factors.push_back(*canonical);
    }
  }
  // Numbers multiply; powers of one base add their exponents.
  Rational coefficient(1);
  std::vector<std::pair<Expr, std::vector<Expr>>> powers;  // base, exponents
  for (const Expr& factor : factors) {
    if (IsNumber(factor)) {
      const std::optional<Rational> product = coefficient.Times(factor->number);
      if (!product) return std::nullopt;
      coefficient = *product;
      continue;
    }
    const std::pair<Expr, Expr> split = SplitPower(factor);
    const Expr& base = split.first;
    const auto same = std::find_if(powers.begin(), powers.end(), [&](const auto& power) {
      return Compare(power.first, base) == 0;
    });
    if (same == powers.end()) {
      powers.push_back({base, {split.second}});
    } else {
      same->second.push_back(split.second);
    }
  }
  if (coefficient.IsZero()) return MakeNumber(Rational(0));
  std::vector<Expr> kept;
  // A power may come out with a base of its own ((x^(1/2))^2 is x) or
  // spread over a product ((2*x)^2 is 4*x^2): its factors are then grouped
  // again with the others.
  bool regroup = false;
  for (const auto& [base, exponents] : powers) {
    const Maybe exponent = exponents.size() == 1 ? exponents.front() : CanonicalSum(exponents);
    if (!exponent) return std::nullopt;
    const Maybe power = CanonicalPower(base, *exponent);
    if (!power) return std::nullopt;
    if (IsNumber(*power)) {
      // a number to a whole power, or a power that came to 0 (x/x)
      const std::optional<Rational> product = coefficient.Times((*power)->number);
      if (!product) return std::nullopt;
      coefficient = *product;
    } else {
      regroup = regroup || (*power)->kind == Kind::kProduct ||
                Compare(SplitPower(*power).first, base) != 0;
      kept.push_back(*power);
    }
  }
  if (coefficient.IsZero()) return MakeNumber(Rational(0));
  if (regroup) {
    kept.push_back(MakeNumber(coefficient));
    return CanonicalProduct(kept);
  }
  std::sort(kept.begin(), kept.end(), FactorBefore);
  if (kept.empty()) return MakeNumber(coefficient);
  if (coefficient.IsOne() && kept.size() == 1) return kept.front();
  if (!coefficient.IsOne()) kept.insert(kept.begin(), MakeNumber(coefficient));
  return MakeProduct(std::move(kept));
}

// base^exponent for canonical operands.
Maybe CanonicalPower(const Expr& base, const Expr& exponent) {
  if (IsNumber(exponent, 0)) return MakeNumber(Rational(1));
  if (IsNumber(exponent, 1)) return base;
  const bool wholeExponent = IsNumber(exponent) && exponent->number.IsInteger();
  if (IsNumber(base)) {
    if (base->number.IsOne()) return base;
    if (wholeExponent) {
      const std::optional<Rational> value = base->number.ToThe(exponent->number.Numerator());
      if (!value) return std::nullopt;  // 0 to a negative power, or too large
      return MakeNumber(*value);
    }
    return MakePower(base, exponent);
  }
  if (!wholeExponent) return MakePower(base, exponent);
  // (u^a)^n is u^(a*n), (u*v)^n is u^n*v^n: identities for a whole n.
  if (base->kind == Kind::kPower) {
    const Maybe product = CanonicalProduct({base->operands[1], exponent});
    if (!product) return std::nullopt;
    return CanonicalPower(base->operands[0], *product);
  }
  if (base->kind == Kind::kProduct) {
    std::vector<Expr> spread;
    for (const Expr& factor : base->operands) spread.push_back(MakePower(factor, exponent));
    return CanonicalProduct(spread);
  }
  return MakePower(base, exponent);
}

}  // namespace

namespace {

Maybe CanonicalOf(const Expr& e) {
  switch (e->kind) {
    case Kind::kNumber:
    case Kind::kSymbol:
      return e;
    case Kind::kSum:
      return CanonicalSum(e->operands);
    case Kind::kProduct:
      return CanonicalProduct(e->operands);
    case Kind::kPower: {
      const Maybe base = Canonical(e->operands[0]);
      const Maybe exponent = Canonical(e->operands[1]);
      if (!base || !exponent) return std::nullopt;
      return CanonicalPower(*base, *exponent);
    }
    case Kind::kFunction: {
      const Maybe argument = Canonical(e->operands[0]);
      if (!argument) return std::nullopt;
      return MakeFunction(e->name, *argument);
    }
  }
  return std::nullopt;
}

}  // namespace

Maybe Canonical(const Expr& e) {
  // The rules take canonical forms apart and put them together again; a
  // part already in canonical form is taken as it is, so that the work
  // stays in proportion to the size of the tree.
  if (e->canonical) return e;
  const Maybe canonical = CanonicalOf(e);
  if (canonical) (*canonical)->canonical = true;
  return canonical;
}

}  // namespace derive::simplify
