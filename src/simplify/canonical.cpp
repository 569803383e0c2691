#include "canonical.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "small_vector.h"

namespace derive::simplify {

namespace {

using Maybe = std::optional<Expr>;
using ExprList = SmallVector<Expr, 8>;

// A term as its number and the term it was taken from, whose factors after
// the number are the rest: 6*x^2 is 6 and x^2.
struct ScaledTerm {
  Rational coefficient{1};
  Expr term;
};

Rational CoefficientOf(const Expr& term) {
  if (IsNumber(term)) return term->number;
  if (term->kind == Kind::kProduct && IsNumber(term->operands.front())) {
    return term->operands.front()->number;
  }
  return Rational(1);
}

// A factor as a base and an exponent: x^2 is x and 2; x is x and 1.
std::pair<Expr, Expr> SplitPower(const Expr& factor) {
  if (factor->kind == Kind::kPower) return {factor->operands[0], factor->operands[1]};
  return {factor, One()};
}

// The factors of a term after its number: a product's, or the term itself.
std::span<const Expr> FactorsAfterNumber(const Expr& term) {
  if (term->kind != Kind::kProduct) return {&term, 1};
  const std::span<const Expr> factors = term->operands;
  return IsNumber(factors.front()) ? factors.subspan(1) : factors;
}

// What orders the terms of a sum, worked out once per term: terms with x
// first, higher powers of x first, then by the structure of what follows
// the number.
struct TermKey {
  bool holdsX;
  Rational degree;  // of a factor x^n with a number n; 0 when there is none
  Expr term;
};

TermKey KeyOf(const Expr& term) {
  TermKey key{HoldsX(term), Rational(0), term};
  for (const Expr& factor : FactorsAfterNumber(term)) {
    const auto [base, exponent] = SplitPower(factor);
    if (IsVariable(base) && IsNumber(exponent)) key.degree = exponent->number;
  }
  return key;
}

int CompareRests(const Expr& a, const Expr& b) {
  const std::span<const Expr> fa = FactorsAfterNumber(a);
  const std::span<const Expr> fb = FactorsAfterNumber(b);
  for (std::size_t i = 0; i < fa.size() && i < fb.size(); ++i) {
    if (const int order = Compare(fa[i], fb[i]); order != 0) return order;
  }
  return fa.size() == fb.size() ? 0 : (fa.size() < fb.size() ? -1 : 1);
}

bool TermBefore(const TermKey& a, const TermKey& b) {
  if (a.holdsX != b.holdsX) return a.holdsX;
  if (!(a.degree == b.degree)) return b.degree < a.degree;
  return CompareRests(a.term, b.term) < 0;
}

// Factors without x first; among those with x, powers of x first.
struct FactorKey {
  bool holdsX;
  bool powerOfX;
  Expr factor;
};

bool FactorBefore(const FactorKey& a, const FactorKey& b) {
  if (a.holdsX != b.holdsX) return b.holdsX;
  if (a.powerOfX != b.powerOfX) return a.powerOfX;
  return Compare(a.factor, b.factor) < 0;
}

void SortFactors(ExprList& factors) {
  SmallVector<FactorKey, 8> keys;
  for (const Expr& factor : factors) {
    keys.push_back({HoldsX(factor), IsVariable(SplitPower(factor).first), factor});
  }
  std::sort(keys.begin(), keys.end(), FactorBefore);
  for (std::size_t i = 0; i < keys.size(); ++i) factors[i] = keys[i].factor;
}

void SortTerms(ExprList& terms) {
  SmallVector<TermKey, 8> keys;
  for (const Expr& term : terms) keys.push_back(KeyOf(term));
  std::sort(keys.begin(), keys.end(), TermBefore);
  for (std::size_t i = 0; i < keys.size(); ++i) terms[i] = keys[i].term;
}

Maybe CanonicalSum(std::span<const Expr> given);
Maybe CanonicalProduct(std::span<const Expr> given);
Maybe CanonicalPower(const Expr& base, const Expr& exponent);

// coefficient times the rest of a canonical term that is no number: the
// number goes in front of the rest's factors, which are in order already.
Expr Scaled(const Rational& coefficient, const Expr& term) {
  const std::span<const Expr> rest = FactorsAfterNumber(term);
  if (coefficient == CoefficientOf(term)) return term;
  if (coefficient.IsOne() && rest.size() == 1) return rest.front();
  ExprList factors;
  if (!coefficient.IsOne()) factors.push_back(MakeNumber(coefficient));
  factors.Append(rest);
  Expr product = MakeProduct(factors);
  product->canonical = true;
  return product;
}

Maybe CanonicalSum(std::span<const Expr> given) {
  // Flatten and take the canonical form of every term. A term that is a
  // number times a sum is spread over its terms, -(x+1) as -x-1, so that
  // like terms meet.
  ExprList terms;
  for (const Expr& term : given) {
    const Maybe canonical = Canonical(term);
    if (!canonical) return std::nullopt;
    const Expr& t = *canonical;
    if (t->kind == Kind::kSum) {
      terms.Append(t->operands);
    } else if (t->kind == Kind::kProduct && t->operands.size() == 2 && IsNumber(t->operands[0]) &&
               t->operands[1]->kind == Kind::kSum) {
      for (const Expr& inner : t->operands[1]->operands) {
        const Maybe scaled = CanonicalProduct(std::array<Expr, 2>{t->operands[0], inner});
        if (!scaled) return std::nullopt;
        terms.push_back(*scaled);
      }
    } else {
      terms.push_back(t);
    }
  }
  // Like terms share their rest: add their numbers.
  Rational constant(0);
  SmallVector<ScaledTerm, 8> combined;
  for (const Expr& term : terms) {
    const Rational coefficient = CoefficientOf(term);
    if (IsNumber(term)) {
      const std::optional<Rational> sum = constant.Plus(coefficient);
      if (!sum) return std::nullopt;
      constant = *sum;
      continue;
    }
    const auto like = std::find_if(combined.begin(), combined.end(), [&](const ScaledTerm& other) {
      return CompareRests(other.term, term) == 0;
    });
    if (like == combined.end()) {
      combined.push_back({coefficient, term});
      continue;
    }
    const std::optional<Rational> sum = like->coefficient.Plus(coefficient);
    if (!sum) return std::nullopt;
    like->coefficient = *sum;
  }
  ExprList kept;
  for (const ScaledTerm& term : combined) {
    if (!term.coefficient.IsZero()) kept.push_back(Scaled(term.coefficient, term.term));
  }
  SortTerms(kept);
  if (!constant.IsZero() || kept.empty()) kept.push_back(MakeNumber(constant));
  return kept.size() == 1 ? kept.front() : MakeSum(kept);
}

Maybe CanonicalProduct(std::span<const Expr> given) {
  // Flatten and take the canonical form of every factor.
  ExprList factors;
  for (const Expr& factor : given) {
    const Maybe canonical = Canonical(factor);
    if (!canonical) return std::nullopt;
    if ((*canonical)->kind == Kind::kProduct) {
      factors.Append((*canonical)->operands);
    } else {
      factors.push_back(*canonical);
    }
  }
  // Numbers multiply; powers of one base add their exponents, at once when
  // they are numbers.
  struct Powers {
    Expr base;
    Expr exponent;              // the first exponent, or the sum of numbers so far
    SmallVector<Expr, 2> more;  // further exponents that are not numbers
  };
  Rational coefficient(1);
  SmallVector<Powers, 8> powers;
  for (const Expr& factor : factors) {
    if (IsNumber(factor)) {
      const std::optional<Rational> product = coefficient.Times(factor->number);
      if (!product) return std::nullopt;
      coefficient = *product;
      continue;
    }
    std::pair<Expr, Expr> split = SplitPower(factor);
    const auto same = std::find_if(powers.begin(), powers.end(), [&](const Powers& power) {
      return Compare(power.base, split.first) == 0;
    });
    if (same == powers.end()) {
      powers.push_back({std::move(split.first), std::move(split.second), {}});
    } else if (IsNumber(same->exponent) && IsNumber(split.second)) {
      const std::optional<Rational> sum = same->exponent->number.Plus(split.second->number);
      if (!sum) return std::nullopt;
      same->exponent = MakeNumber(*sum);
    } else {
      same->more.push_back(std::move(split.second));
    }
  }
  if (coefficient.IsZero()) return Zero();
  ExprList kept;
  // A power may come out with a base of its own ((x^(1/2))^2 is x) or
  // spread over a product ((2*x)^2 is 4*x^2): its factors are then grouped
  // again with the others.
  bool regroup = false;
  for (Powers& group : powers) {
    const Expr& base = group.base;
    Maybe exponent = group.exponent;
    if (!group.more.empty()) {
      group.more.push_back(group.exponent);
      exponent = CanonicalSum(group.more);
    }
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
  if (coefficient.IsZero()) return Zero();
  if (regroup) {
    kept.push_back(MakeNumber(coefficient));
    return CanonicalProduct(kept);
  }
  SortFactors(kept);
  if (kept.empty()) return MakeNumber(coefficient);
  if (coefficient.IsOne() && kept.size() == 1) return kept.front();
  if (!coefficient.IsOne()) kept.PushFront(MakeNumber(coefficient));
  return MakeProduct(kept);
}

bool IsFunction(const Expr& e, std::string_view name) {
  return e->kind == Kind::kFunction && e->name == name;
}

// e^(c*ln(u)) is u^c: the form in which the engine writes a power whose
// base and exponent both hold x. Nothing when the exponent holds no single
// logarithm as a factor.
Maybe PowerOfLogarithm(const Expr& exponent) {
  if (IsFunction(exponent, "ln")) return exponent->operands[0];
  if (exponent->kind != Kind::kProduct) return std::nullopt;
  const auto& factors = exponent->operands;
  const auto logarithm = std::find_if(factors.begin(), factors.end(),
                                      [](const Expr& f) { return IsFunction(f, "ln"); });
  if (logarithm == factors.end()) return std::nullopt;
  if (std::count_if(factors.begin(), factors.end(),
                    [](const Expr& f) { return IsFunction(f, "ln"); }) != 1) {
    return std::nullopt;
  }
  ExprList others;
  for (const Expr& f : factors) {
    if (f != *logarithm) others.push_back(f);
  }
  const Maybe power = CanonicalProduct(others);
  if (!power) return std::nullopt;
  return CanonicalPower((*logarithm)->operands[0], *power);
}

// base^exponent for canonical operands.
Maybe CanonicalPower(const Expr& base, const Expr& exponent) {
  if (IsNumber(exponent, 0)) return One();
  if (IsNumber(exponent, 1)) return base;
  // e^ln(u) is u, e^(c*ln(u)) is u^c, wherever the left side is defined.
  if (base->kind == Kind::kSymbol && base->name == "e") {
    if (Maybe power = PowerOfLogarithm(exponent)) return power;
  }
  const bool wholeExponent = IsNumber(exponent) && exponent->number.IsInteger();
  // abs(u)^2 is u^2.
  if (wholeExponent && exponent->number.Numerator() % 2 == 0 && IsFunction(base, "abs")) {
    return CanonicalPower(base->operands[0], exponent);
  }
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
    const Maybe product = CanonicalProduct(std::array<Expr, 2>{base->operands[1], exponent});
    if (!product) return std::nullopt;
    return CanonicalPower(base->operands[0], *product);
  }
  if (base->kind == Kind::kProduct) {
    ExprList spread;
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
      // sqrt(u) is u^(1/2), so that it meets the other powers of u.
      if (e->name == "sqrt") return CanonicalPower(*argument, MakeNumber(*Rational::Of(1, 2)));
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
  Maybe canonical = CanonicalOf(e);
  if (canonical && !(*canonical)->canonical) (*canonical)->canonical = true;
  return canonical;
}

}  // namespace derive::simplify
