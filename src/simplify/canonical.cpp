#include "canonical.h"

#include <algorithm>
#include <array>
#include <new>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "function_of_inverse.h"
#include "layout.h"
#include "number_powers.h"
#include "small_vector.h"
#include "trigonometric_products.h"
#include "written_terms.h"

namespace derive::simplify {

namespace {

using Maybe = MaybeExpr;
using ExprList = SmallVector<Expr, 8>;

// A term as its number and the term it was taken from, whose factors after
// the number are the rest: 6*x^2 is 6 and x^2.
struct ScaledTerm {
  Rational coefficient{1};
  Expr term;
  std::span<const Expr> rest;  // its factors after the number, found once
};

// Whether two terms have equal factors after their numbers.
bool EqualRests(std::span<const Expr> a, std::span<const Expr> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Equal(a[i], b[i])) return false;
  }
  return true;
}

// A factor as a base and an exponent: x^2 is x and 2; x is x and 1. Asked
// of every factor in every loop over factors: always inline.
[[gnu::always_inline]] inline std::pair<Expr, Expr> SplitPower(const Expr& factor) {
  if (factor->kind == Kind::kPower) return {factor->operands[0], factor->operands[1]};
  return {factor, One()};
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

// Always inline, into the sort, as before the numbers' comparisons grew a
// path for big ones.
[[gnu::always_inline]] inline bool TermBefore(const TermKey& a, const TermKey& b) {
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

FactorKey FactorKeyOf(const Expr& factor) {
  return {HoldsX(factor), IsVariable(SplitPower(factor).first), factor};
}

// The factors in order, by their keys, made as the factors were listed.
void SortFactors(SmallVector<FactorKey, 8>& keys, ExprList& factors) {
  if (factors.size() < 2) return;
  // Through a lambda, so that the comparison is inlined into the sort, not
  // called through a pointer.
  std::sort(keys.begin(), keys.end(),
            [](const FactorKey& a, const FactorKey& b) { return FactorBefore(a, b); });
  for (std::size_t i = 0; i < keys.size(); ++i) factors[i] = keys[i].factor;
}

void SortTerms(Arena& arena, ExprList& terms) {
  if (terms.size() < 2) return;
  SmallVector<TermKey, 8> keys(arena);
  for (const Expr& term : terms) keys.push_back(KeyOf(term));
  std::sort(keys.begin(), keys.end(),
            [](const TermKey& a, const TermKey& b) { return TermBefore(a, b); });
  for (std::size_t i = 0; i < keys.size(); ++i) terms[i] = keys[i].term;
}

Maybe CanonicalPart(Arena& arena, const Expr& e);
Maybe CanonicalSum(Arena& arena, std::span<const Expr> given);
Maybe CanonicalProduct(Arena& arena, std::span<const Expr> given);
// `written`, when given, is a power that the result may be: it is taken as
// it is where its operands are the base and exponent, with no node made.
Maybe CanonicalPower(Arena& arena, const Expr& base, const Expr& exponent, Expr written = nullptr);
Maybe NumberToThe(Arena& arena, const Rational& base, const Expr& exponent);
Maybe PowerOfFoldedNumber(Arena& arena, const Rational& base, const Expr& exponent);
Maybe PowerOfLogarithm(Arena& arena, const Expr& exponent);
Maybe ExponentialOfSum(Arena& arena, const Expr& e, const Expr& exponent);

// A canonical sum as a number times a sum whose numbers have no common
// factor and whose first term has no minus: 2*x+2 is 2 and x+1, 1-x is
// -1 and x-1, x/2+3/2 is 1/2 and x+3. A sum that is a factor, or the base
// of a whole power, is kept so, whatever its number, so that like products
// meet; the layout takes the number back in where that is shorter. The
// number is not kept with the sum: the sum would then be written by where it
// came from, and the text read back, which came from elsewhere, would be
// written otherwise.
struct Content {
  Rational number;
  Expr sum;
};

// The number of ContentOf where a number is past 64 bits, or the multiple
// of the denominators would be: the same, worked out in Rationals.
[[gnu::noinline]] std::optional<Rational> WideContentOf(Arena& arena, const Expr& sum,
                                                        bool negative) {
  std::optional<Rational> divisor = Rational(0);
  for (const Expr& term : sum->operands) {
    divisor = Rational::CommonDivisorOf(*divisor, CoefficientOf(term), arena);
    if (!divisor) return std::nullopt;
  }
  return negative ? divisor->Negated(arena) : divisor;
}

// Nothing when a number would not fit: the sum kept as it is would print
// with a part of its number moved out, and read back as another tree.
std::optional<Content> ContentOf(Arena& arena, const Expr& sum) {
  std::int64_t divisor = 0;   // of the numerators
  std::int64_t multiple = 1;  // of the denominators
  bool small = true;
  for (const Expr& term : sum->operands) {
    const Rational c = CoefficientOf(term);
    if (!c.IsSmall()) {
      small = false;
      break;
    }
    divisor = CommonDivisor(divisor, c.Numerator());
    const std::int64_t step = c.Denominator() / CommonDivisor(multiple, c.Denominator());
    if (__builtin_mul_overflow(multiple, step, &multiple)) {
      small = false;
      break;
    }
  }
  const bool negative = IsNegativeTerm(sum->operands.front());
  const std::optional<Rational> number = small
                                             ? Rational::Of(negative ? -divisor : divisor, multiple)
                                             : WideContentOf(arena, sum, negative);
  if (!number) return std::nullopt;
  if (number->IsOne()) return Content{Rational(1), sum};
  const std::optional<Rational> inverse = number->Reciprocal(arena);
  const MaybeExpr primitive = inverse ? SumTimes(arena, sum, *inverse) : std::nullopt;
  if (!primitive) return std::nullopt;
  return Content{*number, *primitive};
}

// The exponent u of a term c*e^u.
MaybeExpr ExponentOfE(const Expr& term) {
  const std::span<const Expr> rest = FactorsAfterNumber(term);
  if (rest.size() != 1 || rest.front()->kind != Kind::kPower) return std::nullopt;
  const Expr& base = rest.front()->operands[0];
  if (base->kind != Kind::kSymbol || !NameIs(base->name, "e")) return std::nullopt;
  return rest.front()->operands[1];
}

// Whether a canonical expression is written with a minus in front.
bool StartsWithMinus(const Expr& e) {
  return IsNegativeTerm(e->kind == Kind::kSum ? e->operands.front() : e);
}

// c*e^u+c*e^(-u) is 2*c*cosh(u) and c*e^u-c*e^(-u) is 2*c*sinh(u): the
// engine writes the hyperbolic functions' derivatives through e^u. Of u and
// -u, the one written without a minus in front is taken.
Maybe HyperbolicOf(Arena& arena, const Expr& first, const Expr& second) {
  const MaybeExpr a = ExponentOfE(first);
  const MaybeExpr b = ExponentOfE(second);
  if (!a || !b) return std::nullopt;
  const Rational c = CoefficientOf(first);
  const Rational d = CoefficientOf(second);
  const bool same = c == d;
  if (!same && !(c.Negated(arena) == d)) return std::nullopt;
  const Maybe negated = CanonicalProduct(arena, std::array<Expr, 2>{MinusOne(), *a});
  if (!negated || !Equal(*negated, *b)) return std::nullopt;
  const bool fromSecond = StartsWithMinus(*a) && !StartsWithMinus(*b);
  // c*(e^a-e^(-a)) is 2*c*sinh(a), and -2*c*sinh(-a).
  const std::optional<Rational> twice = c.Times(Rational(same || !fromSecond ? 2 : -2), arena);
  if (!twice) return std::nullopt;
  const Expr function = MakeFunction(
      arena, same ? NameOf(FunctionId::kCosh) : NameOf(FunctionId::kSinh), fromSecond ? *b : *a);
  return CanonicalProduct(arena, std::array<Expr, 2>{MakeNumber(arena, *twice), function});
}

// The sum of the factors with the sum at i replaced by each of its terms.
Maybe SpreadOver(Arena& arena, std::span<const Expr> factors, std::size_t i) {
  ExprList terms(arena);
  for (const Expr& inner : factors[i]->operands) {
    ExprList parts(arena, factors);
    parts[i] = inner;
    terms.push_back(MakeProduct(arena, parts));
  }
  return CanonicalSum(arena, terms);
}

// Whether a factor goes below the line; whether it is a sum.
bool GoesBelow(const Expr& f) { return f->kind == Kind::kPower && IsNegativeTerm(f->operands[1]); }
bool IsSum(const Expr& f) { return f->kind == Kind::kSum; }

// SpreadQuotient where the term has a sum factor and one below the line:
// out of line, so that the commonest terms, which have not, cost no frame
// of its size.
[[gnu::noinline]] Maybe SpreadQuotientOf(Arena& arena, const Expr& term,
                                         std::span<const Expr> factors) {
  // Only a term that shares a base with a factor below the line can lose
  // something; without one the spread form only repeats the denominator.
  const auto cancels = [&](const Expr& inner) {
    return std::any_of(factors.begin(), factors.end(), [&](const Expr& f) {
      if (!GoesBelow(f)) return false;
      const std::span<const Expr> parts = FactorsAfterNumber(inner);
      return std::any_of(parts.begin(), parts.end(), [&](const Expr& part) {
        return Equal(SplitPower(part).first, f->operands[0]);
      });
    });
  };
  Maybe best;
  std::size_t chosen = 0;
  // A tie goes to the spread form: its terms may meet others of the sum.
  // The rest is printed only once a sum factor may cancel.
  std::size_t shortest = 0;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (!IsSum(factors[i])) continue;
    const std::span<const Expr> inners = factors[i]->operands;
    if (std::none_of(inners.begin(), inners.end(), cancels)) continue;
    if (shortest == 0) {
      const Expr rest =
          factors.size() == term->operands.size() ? term : MakeProduct(arena, factors);
      rest->canonical = true;
      shortest = TextLength(arena, rest) + 1;
    }
    const Maybe spread = SpreadOver(arena, factors, i);
    if (!spread) continue;
    const std::size_t size = TextLength(arena, *spread);
    if (size >= shortest) continue;
    shortest = size;
    best = spread;
    chosen = i;
  }
  if (!best) return term;
  if (factors.size() == term->operands.size()) return best;
  // Made again with c in every term: each term then has the number it has
  // in the spread text read back, and is spread alike, where c times the
  // terms spread without it might not fit (c*(x*u/x) is c*u).
  return SpreadOver(arena, term->operands, chosen + 1);
}

// A term c*s*r of a sum s and factors r of which one goes below the line,
// as the sum of the c*t*r for the terms t of s where s*r prints shorter so:
// the quotient rule's (u'*v-u*v')/v^2 is then u'/v-u*v'/v^2, each term with
// what it shares with v cancelled. The number c has no say, so that a sum
// scaled by a number is spread as the same sum read back. The term itself
// when the spread form is not shorter; nothing when c times it does not
// fit, as the same term with a smaller c would be spread.
Maybe SpreadQuotient(Arena& arena, const Expr& term) {
  if (term->kind != Kind::kProduct) return term;
  const std::span<const Expr> factors = FactorsAfterNumber(term);
  if (std::none_of(factors.begin(), factors.end(), GoesBelow) ||
      std::none_of(factors.begin(), factors.end(), IsSum)) {
    return term;
  }
  return SpreadQuotientOf(arena, term, factors);
}

Maybe CanonicalSum(Arena& arena, std::span<const Expr> given) {
  // Each term is taken through in one pass, without a list between the
  // steps: every step depends on the term alone, and the like terms met
  // so far are those of the terms before it.
  Rational constant(0);
  SmallVector<ScaledTerm, 8> combined(arena);
  // Like terms share their rest: add their numbers.
  const auto combine = [&](const Expr& term) {
    const Rational coefficient = CoefficientOf(term);
    if (IsNumber(term)) {
      const std::optional<Rational> sum = constant.Plus(coefficient, arena);
      if (!sum) return false;
      constant = *sum;
      return true;
    }
    const std::span<const Expr> rest = FactorsAfterNumber(term);
    const auto like = std::find_if(combined.begin(), combined.end(), [&](const ScaledTerm& other) {
      return EqualRests(other.rest, rest);
    });
    if (like == combined.end()) {
      combined.push_back({coefficient, term, rest});
      return true;
    }
    const std::optional<Rational> sum = like->coefficient.Plus(coefficient, arena);
    if (!sum) return false;
    like->coefficient = *sum;
    return true;
  };
  // Every term, wherever it came from, is spread where that is shorter, so
  // that the sum read back from its text is spread alike.
  const auto spread = [&](const Expr& term) {
    const Maybe spreadTerm = SpreadQuotient(arena, term);
    if (!spreadTerm) return false;
    if ((*spreadTerm)->kind != Kind::kSum) {
      // Held in the arena (a pointer, whose own size is the one meant): a
      // term's rest may be the term itself, seen through a span that
      // outlives this call.
      auto* held =
          static_cast<Expr*>(arena.Allocate(sizeof(Expr)));  // NOLINT(bugprone-sizeof-expression)
      *held = *spreadTerm;
      return combine(*held);
    }
    return std::all_of((*spreadTerm)->operands.begin(), (*spreadTerm)->operands.end(), combine);
  };
  // Flatten and take the canonical form of every term. A term that is a
  // number times a sum is spread over its terms, -(x+1) as -x-1, so that
  // like terms meet.
  for (const Expr& term : given) {
    const Maybe canonical = CanonicalPart(arena, term);
    if (!canonical) return std::nullopt;
    const Expr& t = *canonical;
    if (t->kind == Kind::kSum) {
      if (!std::all_of(t->operands.begin(), t->operands.end(), spread)) return std::nullopt;
    } else if (t->kind == Kind::kProduct && t->operands.size() == 2 && IsNumber(t->operands[0]) &&
               t->operands[1]->kind == Kind::kSum) {
      for (const Expr& inner : t->operands[1]->operands) {
        const Maybe scaled = CanonicalProduct(arena, std::array<Expr, 2>{t->operands[0], inner});
        if (!scaled || !spread(*scaled)) return std::nullopt;
      }
    } else if (!spread(t)) {
      return std::nullopt;
    }
  }
  ExprList kept(arena);
  for (const ScaledTerm& term : combined) {
    if (!term.coefficient.IsZero())
      kept.push_back(WithCoefficient(arena, term.coefficient, term.term));
  }
  if (constant.IsZero() && kept.size() == 2) {
    if (Maybe hyperbolic = HyperbolicOf(arena, kept[0], kept[1])) return hyperbolic;
  }
  SortTerms(arena, kept);
  if (!constant.IsZero() || kept.empty()) kept.push_back(MakeNumber(arena, constant));
  return kept.size() == 1 ? kept.front() : MakeSum(arena, kept);
}

// The root sqrt(v^2*w) in place of the factors abs(v) and sqrt(w), or
// 1/sqrt(v^2*w) for 1/abs(v) and 1/sqrt(w), with v^2 taken into the terms
// of w, where it prints shorter: the engine writes the derivatives of arcsec
// and its kin so. An identity wherever sqrt(w) is defined, abs(v) being
// sqrt(v^2). The factors are canonical; whether one was merged.
bool MergeAbsoluteValueIntoRoot(Arena& arena, ExprList& factors) {
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const auto [absolute, outer] = SplitPower(factors[i]);
    if (absolute->kind != Kind::kFunction || !NameIs(absolute->name, NameOf(FunctionId::kAbs)))
      continue;
    if (!IsNumber(outer, 1) && !IsNumber(outer, -1)) continue;
    const bool below = IsNumber(outer, -1);
    for (std::size_t j = 0; j < factors.size(); ++j) {
      const auto [w, root] = SplitPower(factors[j]);
      if (!IsNumber(root) || !(root->number == *Rational::Of(below ? -1 : 1, 2))) continue;
      const Expr half = MakeNumber(arena, *Rational::Of(1, 2));
      const Maybe square =
          CanonicalPower(arena, absolute->operands[0], MakeNumber(arena, Rational(2)));
      if (!square) return false;
      ExprList terms(arena);
      for (const Expr& term : w->kind == Kind::kSum ? w->operands : std::span<const Expr>(&w, 1)) {
        terms.push_back(MakeProduct(arena, std::array<Expr, 2>{*square, term}));
      }
      const Maybe inside = CanonicalSum(arena, terms);
      const Maybe merged = inside ? CanonicalPower(arena, *inside, half) : std::nullopt;
      if (!merged) return false;
      const std::size_t apart =
          TextLength(arena, absolute) + 1 + TextLength(arena, MakePower(arena, w, half));
      if (TextLength(arena, *merged) >= apart) continue;
      const Maybe placed = below ? CanonicalPower(arena, *merged, MinusOne()) : merged;
      if (!placed) return false;
      factors[i] = *placed;
      factors.Erase(j);
      return true;
    }
  }
  return false;
}

// A power of a sum that is not whole, whose base is kept with its number:
// (x-1/2)^(1/2), (x/2+1)^x.
bool IsRootOfSum(const Expr& factor) {
  if (factor->kind != Kind::kPower || factor->operands[0]->kind != Kind::kSum) return false;
  const Expr& exponent = factor->operands[1];
  return !IsNumber(exponent) || !exponent->number.IsInteger();
}

// The number r with sum = r*base, where both are numbers times one sum.
std::optional<Rational> RatioOfMultiples(Arena& arena, const Expr& sum, const Expr& base) {
  const std::optional<Content> a = ContentOf(arena, sum);
  const std::optional<Content> b = ContentOf(arena, base);
  if (!a || !b || !Equal(a->sum, b->sum)) return std::nullopt;
  const std::optional<Rational> inverse = b->number.Reciprocal(arena);
  return inverse ? a->number.Times(*inverse, arena) : std::nullopt;
}

// A sum s, or a whole power s^n of it, beside a root of a multiple b of s
// (2*x-1 beside sqrt(x-1/2), -x-2 beside (x/2+1)^x) is taken as (s/b)^n*b^n, so that the powers
// of b meet whether s came with its number or without: an identity for a
// whole n.
void MeetRootsOfMultiples(Arena& arena, ExprList& factors) {
  if (std::none_of(factors.begin(), factors.end(), IsRootOfSum)) return;
  const std::size_t count = factors.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [sum, n] = SplitPower(factors[i]);
    if (sum->kind != Kind::kSum || !IsNumber(n) || !n->number.IsSmallInteger()) continue;
    for (std::size_t j = 0; j < count; ++j) {
      if (!IsRootOfSum(factors[j])) continue;
      const Expr& base = factors[j]->operands[0];
      if (Equal(base, sum)) break;
      const std::optional<Rational> ratio = RatioOfMultiples(arena, sum, base);
      const std::optional<Rational> number =
          ratio ? ratio->ToThe(n->number.Numerator(), arena) : std::nullopt;
      if (!number) continue;
      factors[i] = IsNumber(n, 1) ? base : MakePower(arena, base, n);
      factors.push_back(MakeNumber(arena, *number));
      break;
    }
  }
}

// The number of a product, multiplied as its factors come: a factor that
// would not fit yet is put off, so that 81*2^62/2^31 comes out whatever
// order its factors are met in, as a product read back from its text must.
class Coefficient {
 public:
  explicit Coefficient(Arena& arena) : arena_(arena), later_(arena) {}

  // Always inline, as it was before it held the arena: asked of every
  // number of every product.
  [[gnu::always_inline]] void Times(const Rational& factor) {
    if (const std::optional<Rational> product = value_.Times(factor, arena_)) {
      value_ = *product;
    } else {
      later_.push_back(factor);
    }
  }
  // A factor 0 always fits, and makes the product 0.
  [[nodiscard]] bool IsZero() const { return value_.IsZero(); }
  // Nothing when no factor put off fits any more.
  [[nodiscard]] std::optional<Rational> Value() {
    while (!later_.empty()) {
      std::size_t i = 0;
      std::optional<Rational> product;
      for (; i < later_.size() && !product; ++i) product = value_.Times(later_[i], arena_);
      if (!product) return std::nullopt;
      value_ = *product;
      later_.Erase(i - 1);
    }
    return value_;
  }

 private:
  Arena& arena_;
  Rational value_{1};
  SmallVector<Rational, 2> later_;
};

// The factors of a product each to the power, a product among them as read
// (-(-(u))) taken apart too: a power of a product made of each would be
// made again, and made canonical once more, for every product it is in.
void SpreadPowerOver(Arena& arena, const Expr& product, const Expr& exponent, ExprList& spread) {
  for (const Expr& factor : product->operands) {
    if (factor->kind == Kind::kProduct) {
      SpreadPowerOver(arena, factor, exponent, spread);
    } else {
      spread.push_back(MakePower(arena, factor, exponent));
    }
  }
}

// Whether a factor is a whole power of a product as it was read: a/(b*c).
bool IsPowerOfProductRead(Arena& arena, const Expr& factor, Maybe& exponent) {
  if (factor->kind != Kind::kPower || factor->operands[0]->kind != Kind::kProduct) return false;
  exponent = CanonicalPart(arena, factor->operands[1]);
  return exponent && IsNumber(*exponent) && (*exponent)->number.IsInteger();
}

// The canonical form of a factor into the list, a product as its factors.
// A whole power of a product whose numbers do not fit on their own, as in
// a/(b*c) read back, is taken as the powers of its factors, so that their
// numbers are folded with the others'.
bool FlattenInto(Arena& arena, const Expr& factor, ExprList& factors);

// The rare case of FlattenInto, out of line with its list, so that the
// common one costs no frame that a list needs.
[[gnu::noinline]] bool FlattenPowerOfProduct(Arena& arena, const Expr& factor, ExprList& factors) {
  Maybe exponent;
  if (!IsPowerOfProductRead(arena, factor, exponent)) return false;
  ExprList spread(arena);
  SpreadPowerOver(arena, factor->operands[0], *exponent, spread);
  for (const Expr& power : spread) {
    if (!FlattenInto(arena, power, factors)) return false;
  }
  return true;
}

bool FlattenInto(Arena& arena, const Expr& factor, ExprList& factors) {
  const Maybe canonical = CanonicalPart(arena, factor);
  if (!canonical) return FlattenPowerOfProduct(arena, factor, factors);
  if ((*canonical)->kind == Kind::kProduct) {
    factors.Append((*canonical)->operands);
  } else {
    factors.push_back(*canonical);
  }
  return true;
}

// 2*u for a canonical u: the argument of sin(2*u).
Maybe Twice(Arena& arena, const Expr& u) {
  return CanonicalProduct(arena, std::array<Expr, 2>{SmallNumber(2), u});
}

Maybe CanonicalProduct(Arena& arena, std::span<const Expr> given) {
  // Flatten and take the canonical form of every factor.
  ExprList factors(arena);
  for (const Expr& factor : given) {
    if (!FlattenInto(arena, factor, factors)) return std::nullopt;
  }
  MeetRootsOfMultiples(arena, factors);
  // Numbers multiply; powers of one base add their exponents, at once when
  // they are numbers.
  struct Powers {
    Expr base;
    Expr exponent;  // the first exponent, or the sum of numbers so far
    Expr factor;    // the factor it came from, while it is the only one
    // Further exponents that are not numbers, listed in the arena once
    // there is one: few bases have any.
    SmallVector<Expr, 2>* more = nullptr;
  };
  Coefficient number(arena);
  SmallVector<Powers, 8> powers(arena);
  for (const Expr& factor : factors) {
    if (IsNumber(factor)) {
      number.Times(factor->number);
      continue;
    }
    const std::pair<Expr, Expr> split = SplitPower(factor);
    const auto same = std::find_if(powers.begin(), powers.end(), [&](const Powers& power) {
      return Equal(power.base, split.first);
    });
    if (same == powers.end()) {
      powers.push_back({split.first, split.second, factor});
    } else if (IsNumber(same->exponent) && IsNumber(split.second)) {
      const std::optional<Rational> sum = same->exponent->number.Plus(split.second->number, arena);
      if (!sum) return std::nullopt;
      same->exponent = MakeNumber(arena, *sum);
      same->factor = nullptr;
    } else {
      if (same->more == nullptr) {
        same->more = new (arena.Allocate(sizeof(SmallVector<Expr, 2>))) SmallVector<Expr, 2>(arena);
      }
      same->more->push_back(split.second);
      same->factor = nullptr;
    }
  }
  if (number.IsZero()) return Zero();
  ExprList kept(arena);
  // A power may come out with a base of its own ((x^(1/2))^2 is x) or
  // spread over a product ((2*x)^2 is 4*x^2): its factors are then grouped
  // again with the others.
  bool regroup = false;
  // What the factors kept are sorted by, and whether one is a power of an
  // absolute value, found as they are listed: no pass of their own.
  SmallVector<FactorKey, 8> keys(arena);
  bool absolute = false;
  for (Powers& group : powers) {
    const Expr& base = group.base;
    Maybe exponent = group.exponent;
    if (group.more != nullptr) {
      group.more->push_back(group.exponent);
      exponent = CanonicalSum(arena, *group.more);
    }
    if (!exponent) return std::nullopt;
    // A base to the power 1, the commonest, is the base itself.
    const Maybe power =
        IsNumber(*exponent, 1) ? base : CanonicalPower(arena, base, *exponent, group.factor);
    if (!power) return std::nullopt;
    if (IsNumber(*power)) {
      // a number to a whole power, or a power that came to 0 (x/x)
      number.Times((*power)->number);
    } else if ((*power)->kind == Kind::kSum) {
      // 2*x+2 as a factor is 2*(x+1), so that like products meet.
      const std::optional<Content> content = ContentOf(arena, *power);
      if (!content) return std::nullopt;
      number.Times(content->number);
      // x^2-4 may now meet a power of itself that came from (4-x^2)^n.
      regroup = regroup || !content->number.IsOne();
      kept.push_back(content->sum);
      keys.push_back(FactorKeyOf(content->sum));
    } else {
      const Expr& keptBase = SplitPower(*power).first;
      regroup = regroup || (*power)->kind == Kind::kProduct || !Equal(keptBase, base);
      absolute = absolute || (keptBase->kind == Kind::kFunction &&
                              NameIs(keptBase->name, NameOf(FunctionId::kAbs)));
      kept.push_back(*power);
      keys.push_back(FactorKeyOf(*power));
    }
  }
  if (number.IsZero()) return Zero();
  const std::optional<Rational> folded = number.Value();
  if (!folded) return std::nullopt;
  Rational coefficient = *folded;
  regroup = (absolute && MergeAbsoluteValueIntoRoot(arena, kept)) || regroup;
  // Once the powers of each base are merged, sin(x)^(1/4)*sin(x)^(3/4) met.
  regroup = CombineTrigonometricPowers(arena, kept, Twice) || regroup;
  if (regroup) {
    kept.push_back(MakeNumber(arena, coefficient));
    return CanonicalProduct(arena, kept);
  }
  if (const std::optional<std::size_t> i = FoldIntoLogarithm(arena, coefficient, kept)) {
    keys[*i] = FactorKeyOf(kept[*i]);
  }
  SortFactors(keys, kept);
  if (kept.empty()) return MakeNumber(arena, coefficient);
  // A number times one sum is the sum with the number spread over it;
  // nothing where that does not fit, as for such a term of a sum.
  if (kept.size() == 1 && kept.front()->kind == Kind::kSum && !coefficient.IsOne()) {
    return SumTimes(arena, kept.front(), coefficient);
  }
  if (coefficient.IsOne() && kept.size() == 1) return kept.front();
  if (!coefficient.IsOne()) kept.PushFront(MakeNumber(arena, coefficient));
  return MakeProduct(arena, kept);
}

bool IsFunction(const Expr& e, std::string_view name) {
  return e->kind == Kind::kFunction && NameIs(e->name, name);
}

// e^(c*ln(u)) is u^c: the form in which the engine writes a power whose
// base and exponent both hold x. Nothing when the exponent holds no single
// logarithm as a factor.
Maybe PowerOfLogarithm(Arena& arena, const Expr& exponent) {
  if (IsFunction(exponent, NameOf(FunctionId::kLn))) return exponent->operands[0];
  if (exponent->kind != Kind::kProduct) return std::nullopt;
  const auto& factors = exponent->operands;
  const auto logarithm = std::find_if(factors.begin(), factors.end(), [](const Expr& f) {
    return IsFunction(f, NameOf(FunctionId::kLn));
  });
  if (logarithm == factors.end()) return std::nullopt;
  if (std::count_if(factors.begin(), factors.end(),
                    [](const Expr& f) { return IsFunction(f, NameOf(FunctionId::kLn)); }) != 1) {
    return std::nullopt;
  }
  ExprList others(arena);
  for (const Expr& f : factors) {
    if (f != *logarithm) others.push_back(f);
  }
  const Maybe power = CanonicalProduct(arena, others);
  if (!power) return std::nullopt;
  return CanonicalPower(arena, (*logarithm)->operands[0], *power);
}

// e^(c*ln(u)+v) is u^c*e^v, as e^(c*ln(u)) is u^c, wherever the left side
// is defined: kept together, e^(ln(u)-1) would be written e^ln(u)/e, which
// reads back as u/e. Nothing when no term of the sum is such a logarithm.
Maybe ExponentialOfSum(Arena& arena, const Expr& e, const Expr& exponent) {
  ExprList factors(arena);
  ExprList rest(arena);
  for (const Expr& term : exponent->operands) {
    if (const Maybe power = PowerOfLogarithm(arena, term)) {
      factors.push_back(*power);
    } else {
      rest.push_back(term);
    }
  }
  if (factors.empty()) return std::nullopt;
  const Maybe remaining = rest.empty() ? Maybe(Zero()) : CanonicalSum(arena, rest);
  if (!remaining) return std::nullopt;
  factors.push_back(MakePower(arena, e, *remaining));
  return CanonicalProduct(arena, factors);
}

// A number to a canonical power: folded when the power is whole, 0 for 0
// to a positive power, and (1/q)^u is q^(-u), which people read at once.
Maybe NumberToThe(Arena& arena, const Rational& base, const Expr& exponent) {
  const Expr written = MakeNumber(arena, base);
  if (base.IsOne()) return written;
  if (IsNumber(exponent) && exponent->number.IsSmallInteger()) {
    const std::optional<Rational> value = base.ToThe(exponent->number.Numerator(), arena);
    if (!value) return std::nullopt;  // 0 to a negative power, or too large
    return MakeNumber(arena, *value);
  }
  // A whole power past 64 bits of any number but 0 and -1 passes every
  // bound: it stays a power, as to an exponent that is no number.
  if (IsNumber(exponent) && exponent->number.IsInteger() && base.Is(-1)) {
    return exponent->number.IsEven() ? One() : MinusOne();
  }
  // 0^(-1/2) is a division by zero, as 0^-1 is: printed as 1/0^(1/2), it
  // would read back as 1/0.
  if (base.IsZero() && IsNumber(exponent)) {
    if (exponent->number.IsNegative()) return std::nullopt;
    return Zero();
  }
  if (base.IsUnitFraction()) {
    const Maybe negated = CanonicalProduct(arena, std::array<Expr, 2>{MinusOne(), exponent});
    const std::optional<Rational> q = base.Reciprocal(arena);
    if (!negated || !q) return std::nullopt;
    return CanonicalPower(arena, MakeNumber(arena, *q), *negated);
  }
  if (Maybe power = PowerOfFoldedNumber(arena, base, exponent)) return power;
  return MakePower(arena, written, exponent);
}

// b^(c*u) as (b^c)^u for whole b and c, where FoldedPower allows it: 2^(4*x)
// is 16^x, an identity as b > 0.
Maybe PowerOfFoldedNumber(Arena& arena, const Rational& base, const Expr& exponent) {
  if (!base.IsInteger() || exponent->kind != Kind::kProduct) return std::nullopt;
  const Expr number = exponent->operands[0];
  if (!IsNumber(number) || !number->number.IsInteger()) return std::nullopt;
  const std::int64_t c = number->number.Numerator();
  const std::optional<std::int64_t> power = FoldedPower(base.Numerator(), c < 0 ? -c : c);
  if (!power) return std::nullopt;
  const std::optional<Rational> reciprocal = Rational::Of(1, c < 0 ? -c : c);
  if (!reciprocal) return std::nullopt;
  const Maybe rest =
      CanonicalProduct(arena, std::array<Expr, 2>{MakeNumber(arena, *reciprocal), exponent});
  if (!rest) return std::nullopt;
  return CanonicalPower(arena, MakeNumber(arena, *power), *rest);
}

// (u*v)^n as u^n*v^n; out of line, so that its list costs only the
// powers of products.
[[gnu::noinline]] Maybe ProductToThe(Arena& arena, const Expr& product, const Expr& exponent) {
  ExprList spread(arena);
  SpreadPowerOver(arena, product, exponent, spread);
  return CanonicalProduct(arena, spread);
}

// The power of a base and an exponent: `written` when it is that power.
Expr PowerNode(Arena& arena, const Expr& base, const Expr& exponent, Expr written) {
  if (written != nullptr && written->kind == Kind::kPower && written->operands[0] == base &&
      written->operands[1] == exponent) {
    return written;
  }
  return MakePower(arena, base, exponent);
}

// (u^a)^b as u^(a*b). Out of line, as the others that make a list: the
// commonest powers then cost no frame that a list needs.
[[gnu::noinline]] Maybe PowerOfPower(Arena& arena, const Expr& power, const Expr& exponent) {
  const Maybe product = CanonicalProduct(arena, std::array<Expr, 2>{power->operands[1], exponent});
  if (!product) return std::nullopt;
  return CanonicalPower(arena, power->operands[0], *product);
}

// (2*x+2)^n is 2^n*(x+1)^n, (1-x)^2 is (x-1)^2, for a whole n.
// Nothing where the number does not fit, as for a sum factor.
[[gnu::noinline]] Maybe SumToThe(Arena& arena, const Expr& sum, const Expr& exponent,
                                 Expr written) {
  const std::optional<Content> content = ContentOf(arena, sum);
  if (!content) return std::nullopt;
  // A power past 64 bits is kept whole, as to an exponent that is no number.
  if (content->number.IsOne() || !exponent->number.IsSmall()) {
    return PowerNode(arena, sum, exponent, written);
  }
  const std::optional<Rational> number = content->number.ToThe(exponent->number.Numerator(), arena);
  if (!number) return std::nullopt;
  return CanonicalProduct(arena, std::array<Expr, 2>{MakeNumber(arena, *number),
                                                     MakePower(arena, content->sum, exponent)});
}

// base^exponent for canonical operands.
Maybe CanonicalPower(Arena& arena, const Expr& base, const Expr& exponent, Expr written) {
  if (IsNumber(exponent, 0)) return One();
  if (IsNumber(exponent, 1)) return base;
  // e^ln(u) is u, e^(c*ln(u)) is u^c, wherever the left side is defined.
  if (base->kind == Kind::kSymbol && NameIs(base->name, "e")) {
    if (Maybe power = PowerOfLogarithm(arena, exponent)) return power;
    if (exponent->kind == Kind::kSum) {
      if (Maybe power = ExponentialOfSum(arena, base, exponent)) return power;
    }
  }
  const bool wholeExponent = IsNumber(exponent) && exponent->number.IsInteger();
  // abs(u)^2 is u^2.
  if (wholeExponent && exponent->number.IsEven() && IsFunction(base, NameOf(FunctionId::kAbs))) {
    return CanonicalPower(arena, base->operands[0], exponent);
  }
  if (IsNumber(base)) return NumberToThe(arena, base->number, exponent);
  // (u^a)^b is u^(a*b) for a number a that is not whole: u^a is defined
  // only where u >= 0, and there the powers multiply.
  if (base->kind == Kind::kPower && IsNumber(base->operands[1]) &&
      !base->operands[1]->number.IsInteger()) {
    return PowerOfPower(arena, base, exponent);
  }
  if (!wholeExponent) return PowerNode(arena, base, exponent, written);
  // (u^a)^n is u^(a*n), (u*v)^n is u^n*v^n: identities for a whole n.
  if (base->kind == Kind::kPower) return PowerOfPower(arena, base, exponent);
  if (base->kind == Kind::kProduct) return ProductToThe(arena, base, exponent);
  if (base->kind == Kind::kSum) return SumToThe(arena, base, exponent, written);
  return PowerNode(arena, base, exponent, written);
}

// A number without its sign; nothing where that does not fit.
Maybe NumberMagnitude(Arena& arena, const Expr& number) {
  if (!number->number.IsNegative()) return number;
  const std::optional<Rational> magnitude = number->number.Negated(arena);
  if (!magnitude) return std::nullopt;
  return MakeNumber(arena, *magnitude);
}

// ln(1/q) as -ln(q); out of line with its list, so that the other cases of
// CanonicalOf cost no frame that a list needs.
[[gnu::noinline]] Maybe LogarithmOfReciprocal(Arena& arena, std::string_view name,
                                              const Rational& unitFraction) {
  const std::optional<Rational> q = unitFraction.Reciprocal(arena);
  if (!q) return std::nullopt;
  const Expr logarithm = MakeFunction(arena, name, MakeNumber(arena, *q));
  return CanonicalProduct(arena, std::array<Expr, 2>{MinusOne(), logarithm});
}

// ln(u^c) as c*ln(u); out of line, as LogarithmOfReciprocal.
[[gnu::noinline]] Maybe LogarithmOfRoot(Arena& arena, std::string_view name, const Expr& power) {
  const Expr logarithm = MakeFunction(arena, name, power->operands[0]);
  return CanonicalProduct(arena, std::array<Expr, 2>{power->operands[1], logarithm});
}

Maybe CanonicalOf(Arena& arena, const Expr& e) {
  switch (e->kind) {
    case Kind::kNumber:
    case Kind::kSymbol:
      return e;
    case Kind::kSum:
      return CanonicalSum(arena, e->operands);
    case Kind::kProduct:
      return CanonicalProduct(arena, e->operands);
    case Kind::kPower: {
      const Maybe exponent = CanonicalPart(arena, e->operands[1]);
      if (!exponent) return std::nullopt;
      // (u*v)^n is u^n*v^n before u*v is made canonical: 1/(10*(a-x)) is
      // read as printed, a number below a sum, where 10*(a-x) made a sum of
      // its own first might not fit.
      if (e->operands[0]->kind == Kind::kProduct && IsNumber(*exponent) &&
          (*exponent)->number.IsInteger()) {
        return ProductToThe(arena, e->operands[0], *exponent);
      }
      const Maybe base = CanonicalPart(arena, e->operands[0]);
      if (!base) return std::nullopt;
      return CanonicalPower(arena, *base, *exponent, e);
    }
    case Kind::kFunction: {
      const Maybe argument = CanonicalPart(arena, e->operands[0]);
      if (!argument) return std::nullopt;
      // abs(c) is |c|: abs(0) left standing merges into a root, as 0, where
      // it is a factor above the line and not where it is below.
      if (NameIs(e->name, "abs") && IsNumber(*argument)) return NumberMagnitude(arena, *argument);
      // sqrt(u) is u^(1/2), so that it meets the other powers of u.
      if (NameIs(e->name, NameOf(FunctionId::kSqrt)))
        return CanonicalPower(arena, *argument, MakeNumber(arena, *Rational::Of(1, 2)));
      // ln(0) has no value, as 1/0 has none: e^(-2*ln(0)) would be kept,
      // written 1/e^(2*ln(0)), and read back as 1/0.
      if (NameIs(e->name, NameOf(FunctionId::kLn)) && IsNumber(*argument, 0)) return std::nullopt;
      // ln(1/q) is -ln(q), as (1/q)^u is q^(-u).
      if (NameIs(e->name, NameOf(FunctionId::kLn)) && IsNumber(*argument) &&
          (*argument)->number.IsUnitFraction()) {
        return LogarithmOfReciprocal(arena, e->name, (*argument)->number);
      }
      // ln(u^c) is c*ln(u) for a c that is not whole: both need u > 0.
      if (NameIs(e->name, NameOf(FunctionId::kLn)) && (*argument)->kind == Kind::kPower &&
          IsNumber((*argument)->operands[1]) && !(*argument)->operands[1]->number.IsInteger()) {
        return LogarithmOfRoot(arena, e->name, *argument);
      }
      // cos(arcsin(u)) is sqrt(1-u^2), and its kin.
      if (const Maybe algebraic = FunctionOfInverse(arena, e->name, *argument)) {
        return CanonicalPart(arena, *algebraic);
      }
      // Of an argument canonical already, the function is its own
      // canonical form: no node is made for it again.
      if (*argument == e->operands[0]) return e;
      return MakeFunction(arena, e->name, *argument);
    }
  }
  return std::nullopt;
}

Maybe CanonicalPart(Arena& arena, const Expr& e) {
  // The rules take canonical forms apart and put them together again; a
  // part already in canonical form is taken as it is, so that the work
  // stays in proportion to the size of the tree.
  // One test for both: whether it is canonical follows no pattern.
  if (const Expr known = e->canonical ? e : e->canonicalForm; known != nullptr) return known;
  Maybe canonical = CanonicalOf(arena, e);
  if (!canonical) return std::nullopt;
  if (!(*canonical)->canonical) (*canonical)->canonical = true;
  e->canonicalForm = *canonical;
  return canonical;
}

}  // namespace

// A whole expression is a term of no sum: it is spread as a term would be.
Maybe Canonical(Arena& arena, const Expr& e) {
  const Maybe canonical = CanonicalPart(arena, e);
  if (!canonical) return std::nullopt;
  const Maybe spread = SpreadQuotient(arena, *canonical);
  // Shared constant nodes are canonical already, and other threads read
  // them: only a node not yet marked is written.
  if (spread && !(*spread)->canonical) (*spread)->canonical = true;
  return spread;
}

}  // namespace derive::simplify
