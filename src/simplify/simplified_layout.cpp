#include "layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "small_vector.h"
#include "text_writer.h"
#include "written_terms.h"

// The arrangement of a simplified expression: the choices that make its
// text short, measured on the text that derive's syntax writes.

namespace derive::simplify {

namespace {

Lay LayoutOf(Arena& arena, const Expr& e);

// The length of a factor's text beside other factors or on one side of a
// fraction bar, where a sum stands in parentheses.
std::size_t FactorLength(Lay e) { return TextLengthOf(e) + (e->shape == Shape::kSum ? 2 : 0); }

// Whether an exponent is negative, so that its power goes below the line.
bool IsNegativeExponent(const Expr& exponent) { return IsNegativeTerm(exponent); }

// u^(1/2), written sqrt(u); a number's stays a power: (2)^(1/2) is 2^(1/2).
bool IsSquareRoot(const Expr& base, const Expr& exponent) {
  return !IsNumber(base) && IsNumber(exponent) && exponent->number.IsHalf();
}
bool IsSquareRoot(const Expr& e) {
  return e->kind == Kind::kPower && IsSquareRoot(e->operands[0], e->operands[1]);
}

// An operand that is laid out as an atom: x, a constant, a function, a
// root, a whole number that is not negative.
bool IsAtomic(const Expr& e) {
  if (e->kind == Kind::kSymbol || e->kind == Kind::kFunction || IsSquareRoot(e)) return true;
  return IsNumber(e) && e->number.IsInteger() && !e->number.IsNegative();
}

// base^exponent, u^(1/2) as people and the engine write it, sqrt(u), and a
// power 1 as its base alone.
Lay PowerLayout(Arena& arena, const Expr& base, const Expr& exponent) {
  if (IsSquareRoot(base, exponent)) return LayRoot(arena, LayoutOf(arena, base));
  if (IsNumber(exponent, 1)) return LayoutOf(arena, base);
  return LayPower(arena, LayoutOf(arena, base), LayoutOf(arena, exponent));
}

Lay FactorLayout(Arena& arena, const Expr& factor) {
  if (factor->kind == Kind::kPower) {
    return PowerLayout(arena, factor->operands[0], factor->operands[1]);
  }
  return LayoutOf(arena, factor);
}

bool GoesBelow(const Expr& factor) {
  return factor->kind == Kind::kPower && IsNegativeExponent(factor->operands[1]);
}

// A power below the line, its exponent made positive.
Lay BelowLayout(Arena& arena, const Expr& factor) {
  return PowerLayout(arena, factor->operands[0], Negated(arena, factor->operands[1]));
}

// x^(k-1) laid out x^k/x, as people write it, where that is shorter: the
// exponent loses "-1" and its parentheses, the denominator gains x and a
// '*' or a '/'. Only for a base that is a symbol of one or two letters and
// an exponent that is an atom and 1 (k-1, not 2*k-1).
MaybeExpr ExponentWithoutMinusOne(const Expr& factor) {
  if (factor->kind != Kind::kPower || factor->operands[0]->kind != Kind::kSymbol) return {};
  if (factor->operands[0]->name.size() > 2) return {};
  const Expr& exponent = factor->operands[1];
  if (exponent->kind != Kind::kSum || exponent->operands.size() != 2) return {};
  if (!IsNumber(exponent->operands[1], -1) || !IsAtomic(exponent->operands[0])) return {};
  return exponent->operands[0];
}

// How one factor of a product is laid out: above the line, below it with
// its exponent made positive, or above with x^k and below with x.
enum class Place : unsigned char { kAbove, kBelow, kSplit };

// Where each factor of a product goes, for a number with a denominator
// (which is one more factor below) or without.
SmallVector<Place, 8> PlacesOf(Arena& arena, bool fraction, std::span<const Expr> factors) {
  SmallVector<Place, 8> places(arena);
  std::size_t below = fraction ? 1 : 0;
  for (const Expr& factor : factors) {
    const bool goes = GoesBelow(factor);
    places.push_back(goes ? Place::kBelow : Place::kAbove);
    below += goes ? 1 : 0;
  }
  // A second factor below costs "(*)", a first or a third only the sign.
  if (below == 1) return places;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (places[i] == Place::kAbove && below != 1 && ExponentWithoutMinusOne(factors[i])) {
      places[i] = Place::kSplit;
      ++below;
    }
  }
  return places;
}

// A number: 3, -3, 3/4.
[[gnu::always_inline]] inline Lay NumberLayout(Arena& arena, const Rational& number) {
  Lay magnitude = LayMagnitude(arena, number);
  if (!number.IsInteger()) {
    magnitude = LayFraction(arena, magnitude, LayDenominator(arena, number));
  }
  return number.IsNegative() ? LayNegative(arena, magnitude) : magnitude;
}

// number * factors as one numerator over one denominator.
Lay PlainProductLayout(Arena& arena, const Rational& number, std::span<const Expr> factors) {
  const bool fraction = !number.IsInteger();
  const SmallVector<Place, 8> places = PlacesOf(arena, fraction, factors);
  std::size_t above = 0;
  std::size_t below = fraction ? 1 : 0;
  for (const Place place : places) {
    above += place != Place::kBelow ? 1 : 0;
    below += place != Place::kAbove ? 1 : 0;
  }
  SmallVector<Lay, 8> top(arena);
  if (!number.HasUnitNumerator() || above == 0) top.push_back(LayMagnitude(arena, number));
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (places[i] == Place::kBelow) continue;
    top.push_back(places[i] == Place::kSplit ? PowerLayout(arena, factors[i]->operands[0],
                                                           *ExponentWithoutMinusOne(factors[i]))
                                             : FactorLayout(arena, factors[i]));
  }
  Lay laid = LayProduct(arena, top);
  if (below > 0) {
    SmallVector<Lay, 8> bottom(arena);
    if (fraction) bottom.push_back(LayDenominator(arena, number));
    for (std::size_t i = 0; i < factors.size(); ++i) {
      if (places[i] == Place::kAbove) continue;
      bottom.push_back(places[i] == Place::kSplit ? LayoutOf(arena, factors[i]->operands[0])
                                                  : BelowLayout(arena, factors[i]));
    }
    laid = LayFraction(arena, laid, LayProduct(arena, bottom));
  }
  return number.IsNegative() ? LayNegative(arena, laid) : laid;
}

// How long PlainProductLayout's text is, apart from the number: what the
// forms a number is tried in are measured by, without laying them out.
struct Footprint {
  std::size_t above = 0;  // factors above the line
  std::size_t aboveLength = 0;
  std::size_t below = 0;  // factors below it, the denominator left out
  std::size_t belowLength = 0;
};

// The shapes for a whole number and for a fraction, whose denominator may
// split a factor x^(k-1).
struct Footprints {
  Footprint whole;
  Footprint fraction;
};

Footprint FootprintOf(Arena& arena, bool fraction, std::span<const Expr> factors,
                      std::span<const std::size_t> lengths) {
  const SmallVector<Place, 8> places = PlacesOf(arena, fraction, factors);
  Footprint shape;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const Expr& factor = factors[i];
    if (places[i] == Place::kAbove) {
      ++shape.above;
      shape.aboveLength += lengths[i];
    } else if (places[i] == Place::kBelow) {
      ++shape.below;
      shape.belowLength += lengths[i];
    } else {
      ++shape.above;
      shape.aboveLength +=
          FactorLength(PowerLayout(arena, factor->operands[0], *ExponentWithoutMinusOne(factor)));
      ++shape.below;
      shape.belowLength += factor->operands[0]->name.size();
    }
  }
  return shape;
}

Footprints FootprintsOf(Arena& arena, std::span<const Expr> factors) {
  SmallVector<std::size_t, 8> lengths(arena);
  for (const Expr& factor : factors) {
    lengths.push_back(
        FactorLength(GoesBelow(factor) ? BelowLayout(arena, factor) : FactorLayout(arena, factor)));
  }
  return {FootprintOf(arena, false, factors, lengths), FootprintOf(arena, true, factors, lengths)};
}

std::size_t DigitCount(std::int64_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// The digits of a part of a number: a small one's counted here.
std::size_t DigitCount(const Rational& number, Rational::Part part) {
  if (!number.IsSmall()) return number.DigitCount(part);
  const std::int64_t p = number.Numerator();
  return DigitCount(part == Rational::Part::kDenominator ? number.Denominator() : (p < 0 ? -p : p));
}

// The length of PlainProductLayout's text for the number and factors of the shapes.
std::size_t WrittenLength(const Footprints& shapes, const Rational& number) {
  const bool fraction = !number.IsInteger();
  const Footprint& shape = fraction ? shapes.fraction : shapes.whole;
  const bool numbered = !number.HasUnitNumerator() || shape.above == 0;
  std::size_t length = (number.IsNegative() ? 1 : 0) +
                       (numbered ? DigitCount(number, Rational::Part::kNumerator) : 0) +
                       shape.aboveLength + shape.above + (numbered ? 1 : 0) - 1;
  const std::size_t below = (fraction ? 1 : 0) + shape.below;
  if (below == 0) return length;
  length += 1 + (below > 1 ? 2 : 0) +
            (fraction ? DigitCount(number, Rational::Part::kDenominator) : 0) + shape.belowLength +
            below - 1;
  return length;
}

// The same product with its number, or a part of it, taken into one sum
// factor or power of a sum: 3*(x+1)*y as (3*x+3)*y, (x+3)*y/2 as
// (x/2+3/2)*y, -1/(x^2-1) as 1/(1-x^2), (1000*x+1)^2/1000000 as
// (x+1/1000)^2. The canonical form keeps such sums without a common
// number, so that like products meet; people write them either way.
struct SumPower {
  Expr sum;
  std::int64_t exponent;
};

// Always inline: asked of every factor, and its answer would otherwise be
// returned through memory.
[[gnu::always_inline]] inline std::optional<SumPower> AsSumPower(const Expr& factor) {
  if (factor->kind == Kind::kSum) return SumPower{factor, 1};
  if (factor->kind != Kind::kPower || factor->operands[0]->kind != Kind::kSum) return std::nullopt;
  const Expr& exponent = factor->operands[1];
  if (!IsNumber(exponent) || !exponent->number.IsSmallInteger()) return std::nullopt;
  return SumPower{factor->operands[0], exponent->number.Numerator()};
}

// The whole number m with m^n = value, if there is one.
// In 64 bits: a power that does not fit is no root's.
std::int64_t ExactRoot(std::int64_t value, std::int64_t n) {
  if (n == 1 || value <= 1) return value;
  const auto guess = static_cast<std::int64_t>(
      std::llround(std::pow(static_cast<double>(value), 1.0 / static_cast<double>(n))));
  for (std::int64_t m = std::max<std::int64_t>(guess - 1, 1); m <= guess + 1; ++m) {
    if (m == 1) continue;  // value > 1
    std::int64_t power = 1;
    bool fits = true;
    for (std::int64_t k = 0; k < n && fits; ++k) fits = !__builtin_mul_overflow(power, m, &power);
    if (fits && power == value) return m;
  }
  return 1;
}

// For a sum below the line, s^n with n < 0: the least t whose |n|-th power
// the denominator q divides, the product of r^ceil(e/|n|) over its prime
// factors r^e, so that nothing is left below the number outside
// (-3/(8*(x+1)^4) as -6/(2*x+2)^4). Nothing when q has a prime factor past
// the small ones or t would not fit.
std::optional<Rational> DenominatorCleared(std::int64_t q, std::int64_t n) {
  static constexpr std::array<std::int64_t, 15> kSmallPrimes = {2,  3,  5,  7,  11, 13, 17, 19,
                                                                23, 29, 31, 37, 41, 43, 47};
  if (n >= 0 || q == 1) return std::nullopt;
  std::int64_t t = 1;
  for (const std::int64_t prime : kSmallPrimes) {
    std::int64_t exponent = 0;
    for (; q % prime == 0; q /= prime) ++exponent;
    for (std::int64_t k = 0; k < (exponent - n - 1) / -n; ++k) {
      if (__builtin_mul_overflow(t, prime, &t)) return std::nullopt;
    }
  }
  if (q != 1) return std::nullopt;
  return Rational(t);
}

// The numbers t that may go into the sum s of a factor s^n, leaving
// number/t^n outside: first the one that clears the denominator of a sum
// below the line, then those that clear the n-th roots of the number's
// numerator or denominator, then those that leave the first or last term of
// s with the number 1. None for a number past 64 bits, which stays outside.
SmallVector<Rational, 16> PartsFor(Arena& arena, const Rational& number, const SumPower& power) {
  SmallVector<Rational, 16> parts(arena);
  if (!number.IsSmall()) return parts;
  const std::int64_t n = power.exponent;
  const std::int64_t size = n < 0 ? -n : n;
  const std::int64_t p = number.Numerator() < 0 ? -number.Numerator() : number.Numerator();
  const std::int64_t a = ExactRoot(p, size);
  const std::int64_t b = ExactRoot(number.Denominator(), size);
  const auto add = [&](std::optional<Rational> part) {
    if (!part || part->IsOne() || std::find(parts.begin(), parts.end(), *part) != parts.end()) {
      return;
    }
    parts.push_back(*part);
  };
  add(DenominatorCleared(number.Denominator(), n));
  for (const std::int64_t sign : {1, -1}) {
    for (const auto& [above, below] : {std::pair{a, b}, {1, b}, {a, 1}}) {
      add(n > 0 ? Rational::Of(sign * above, below) : Rational::Of(sign * below, above));
    }
    for (const Expr& term : {power.sum->operands.front(), power.sum->operands.back()}) {
      const Rational c = CoefficientOf(term);
      if (c.IsSmall()) add(Rational::Of(sign * c.Denominator(), c.Numerator()));
    }
  }
  return parts;
}

// Whether some other factor is a power of this sum: the reader would
// merge them, so the number stays outside.
bool MeetsAnother(const Expr& sum, std::span<const Expr> factors, std::size_t skip) {
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (i == skip) continue;
    const Expr& base = factors[i]->kind == Kind::kPower ? factors[i]->operands[0] : factors[i];
    if (Equal(base, sum)) return true;
  }
  return false;
}

// The number left outside when the part goes into s^n: number/part^n.
std::optional<Rational> LeftOutside(Arena& arena, const Rational& number, const SumPower& power,
                                    const Rational& part) {
  const std::optional<Rational> raised = part.ToThe(power.exponent, arena);
  const std::optional<Rational> inverse = raised ? raised->Reciprocal(arena) : std::nullopt;
  return inverse ? number.Times(*inverse, arena) : std::nullopt;
}

// The product with the part t taken into the sum of factor i, s^n
// becoming (t*s)^n and the number number/t^n; nothing when it does not
// fit or another factor is a power of t*s, which the reader would merge.
struct Taken {
  Rational number;
  Expr factor;
};

std::optional<Taken> PartTakenIn(Arena& arena, const Rational& number,
                                 std::span<const Expr> factors, std::size_t i,
                                 const Rational& part) {
  const SumPower power = *AsSumPower(factors[i]);
  const std::optional<Rational> rest = LeftOutside(arena, number, power, part);
  const MaybeExpr scaled = SumTimes(arena, power.sum, part);
  if (!rest || !scaled || MeetsAnother(*scaled, factors, i)) return std::nullopt;
  return Taken{*rest,
               power.exponent == 1 ? *scaled : MakePower(arena, *scaled, factors[i]->operands[1])};
}

// What the forms a sum factor is tried in are measured by: the shapes of
// its terms' factors after their numbers. Without them when a term has a
// sum factor of its own, which is written in a form of its own choosing.
struct SumMeasure {
  SmallVector<Footprints, 8> terms;
  std::size_t length;  // of the sum as it is written
};

std::optional<SumMeasure> MeasureOf(Arena& arena, const Expr& sum) {
  SumMeasure measure{SmallVector<Footprints, 8>(arena), TextLengthOf(LayoutOf(arena, sum))};
  for (const Expr& term : sum->operands) {
    const std::span<const Expr> rest =
        IsNumber(term) ? std::span<const Expr>() : FactorsAfterNumber(term);
    if (std::any_of(rest.begin(), rest.end(),
                    [](const Expr& f) { return AsSumPower(f).has_value(); })) {
      return std::nullopt;
    }
    measure.terms.push_back(FootprintsOf(arena, rest));
  }
  return measure;
}

// The length of SumTimes(sum, k) as written, each term c*r as (k*c)*r and
// all but the first after its sign; nothing where SumTimes gives nothing.
std::optional<std::size_t> ScaledLength(Arena& arena, const SumMeasure& measure, const Expr& sum,
                                        const Rational& k) {
  std::size_t length = sum->operands.size() - 1;
  bool negative = true;
  for (std::size_t j = 0; j < sum->operands.size(); ++j) {
    const std::optional<Rational> c = CoefficientOf(sum->operands[j]).Times(k, arena);
    if (!c || c->IsZero()) return std::nullopt;
    negative = negative && c->IsNegative();
    length += WrittenLength(measure.terms[j], *c) - (c->IsNegative() ? 1 : 0);
  }
  return length + (negative ? 1 : 0);
}

// A product as the shortest of the forms with its number, or parts of it,
// taken into its sum factors: step by step, the one factor and part that
// make the text shortest (the first of equals), until none does. The forms
// are measured, not laid out, where their terms allow; a form is made only
// when it is the shortest so far.
Lay ProductLayout(Arena& arena, const Rational& number, std::span<const Expr> factors) {
  const bool noSum = std::none_of(factors.begin(), factors.end(), [](const Expr& factor) {
    return AsSumPower(factor).has_value();
  });
  if (number.IsOne() || noSum) return PlainProductLayout(arena, number, factors);
  Rational outside = number;
  SmallVector<Expr, 8> changed(arena, factors);
  SmallVector<bool, 8> done(arena);
  for (const Expr& factor : factors) done.push_back(!AsSumPower(factor));
  while (!outside.IsOne()) {
    const Footprints shapes = FootprintsOf(arena, changed);
    std::size_t best = WrittenLength(shapes, outside);
    std::optional<std::size_t> chosen;
    Taken step{outside, nullptr};
    for (std::size_t i = 0; i < factors.size(); ++i) {
      if (done[i]) continue;
      const SumPower power = *AsSumPower(factors[i]);
      const std::optional<SumMeasure> measure = MeasureOf(arena, power.sum);
      for (const Rational& part : PartsFor(arena, outside, power)) {
        std::size_t length = 0;
        if (measure) {
          const std::optional<Rational> rest = LeftOutside(arena, outside, power, part);
          const std::optional<std::size_t> scaled =
              rest ? ScaledLength(arena, *measure, power.sum, part) : std::nullopt;
          if (!scaled) continue;
          length = WrittenLength(shapes, *rest) + *scaled - measure->length;
          if (length >= best) continue;
        }
        const std::optional<Taken> taken = PartTakenIn(arena, outside, changed, i, part);
        if (!taken) continue;
        if (!measure) {
          const Expr kept = changed[i];
          changed[i] = taken->factor;
          length = TextLengthOf(PlainProductLayout(arena, taken->number, changed));
          changed[i] = kept;
        }
        if (length >= best) continue;
        best = length;
        chosen = i;
        step = *taken;
      }
    }
    if (!chosen) break;
    changed[*chosen] = step.factor;
    done[*chosen] = true;
    outside = step.number;
  }
  return PlainProductLayout(arena, outside, changed);
}

// A product's factors, the first its number when it is one.
Lay FactorsLayout(Arena& arena, std::span<const Expr> factors) {
  const bool numbered = IsNumber(factors.front());
  const Rational number = numbered ? factors.front()->number : Rational(1);
  return ProductLayout(arena, number, factors.subspan(numbered ? 1 : 0));
}

// A term after a minus, laid out as Negated(term) would be, without making
// that node: its number made positive, and left out when it is 1.
Lay NegatedTermLayout(Arena& arena, const Expr& term) {
  if (IsNumber(term)) {
    return NumberLayout(arena, term->number.Negated(arena).value_or(term->number));
  }
  const std::optional<Rational> positive =
      term->kind == Kind::kProduct ? term->operands.front()->number.Negated(arena) : std::nullopt;
  if (!positive) return LayoutOf(arena, term);
  const std::span<const Expr> rest = term->operands.subspan(1);
  if (!positive->IsOne()) return ProductLayout(arena, *positive, rest);
  if (rest.size() == 1) return LayoutOf(arena, rest.front());
  return FactorsLayout(arena, rest);
}

Lay SumLayout(Arena& arena, const Expr& e) {
  const SmallVector<Expr, 8> terms = TermsAsWritten(arena, e);
  SmallVector<Lay, 8> laid(arena);
  SmallVector<bool, 8> minus(arena);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const bool subtracted = i > 0 && IsNegativeTerm(terms[i]);
    laid.push_back(subtracted ? NegatedTermLayout(arena, terms[i]) : LayoutOf(arena, terms[i]));
    minus.push_back(subtracted);
  }
  return LaySum(arena, laid, minus);
}

Lay UnkeptLayoutOf(Arena& arena, const Expr& e) {
  switch (e->kind) {
    case Kind::kNumber:
      return NumberLayout(arena, e->number);
    case Kind::kSymbol:
      return LayName(arena, e->name);
    case Kind::kFunction:
      return LayApplication(arena, e->name, LayoutOf(arena, e->operands[0]));
    case Kind::kPower:
      if (GoesBelow(e) || ExponentWithoutMinusOne(e))
        return ProductLayout(arena, Rational(1), {&e, 1});
      return PowerLayout(arena, e->operands[0], e->operands[1]);
    case Kind::kProduct:
      return FactorsLayout(arena, e->operands);
    case Kind::kSum:
      return SumLayout(arena, e);
  }
  return LayWhole(arena, 0);
}

// x, the commonest symbol, laid out once: its node is shared by threads.
constinit const Layout kVariable{
    .shape = Shape::kSymbol, .text = "x", .parts = {}, .minus = {}, .length = 0};

// Whether a number is one of the shared small ones, made once for all threads.
bool IsShared(const Expr& number) {
  const std::less<const Node*> before;
  return !before(number, kSmallNumbers.data()) &&
         before(number, kSmallNumbers.data() + kSmallNumbers.size());
}

// Each node is laid out once, and its layout kept with it in the arena, so
// that the forms a product is tried in cost no more than their own parts.
Lay LayoutOf(Arena& arena, const Expr& e) {
  // The shared numbers and x are read by threads at once: never written to.
  if (e->kind == Kind::kNumber && IsShared(e)) return UnkeptLayoutOf(arena, e);
  if (e == Variable()) return &kVariable;
  if (e->layout == nullptr) e->layout = UnkeptLayoutOf(arena, e);
  return e->layout;
}

}  // namespace

Lay LayOut(Arena& arena, const Expr& canonical) { return LayoutOf(arena, canonical); }

std::size_t TextLength(Arena& arena, const Expr& canonical) {
  return TextLengthOf(LayoutOf(arena, canonical));
}

}  // namespace derive::simplify
