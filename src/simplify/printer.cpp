#include "printer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "small_vector.h"
#include "written_terms.h"

namespace derive::simplify {

namespace {

void PrintTo(Arena& arena, const Expr& e, std::string& out);

// Whether an exponent is negative, so that its power goes below the line.
bool IsNegativeExponent(const Expr& exponent) { return IsNegativeTerm(exponent); }

// u^(1/2), written sqrt(u); a number's stays a power: (2)^(1/2) is 2^(1/2).
bool IsSquareRoot(const Expr& base, const Expr& exponent) {
  return !IsNumber(base) && IsNumber(exponent) && exponent->number.IsHalf();
}
bool IsSquareRoot(const Expr& e) {
  return e->kind == Kind::kPower && IsSquareRoot(e->operands[0], e->operands[1]);
}

// An operand that stands as it is in front of '^' or after it: x, a
// constant, a function, a whole number that is not negative.
bool IsAtom(const Expr& e) {
  if (e->kind == Kind::kSymbol || e->kind == Kind::kFunction || IsSquareRoot(e)) return true;
  return IsNumber(e) && e->number.IsInteger() && !e->number.IsNegative();
}

void EnclosedTo(Arena& arena, const Expr& e, std::string& out) {
  out += '(';
  PrintTo(arena, e, out);
  out += ')';
}

void GroupedTo(Arena& arena, const Expr& e, std::string& out) {
  if (IsAtom(e)) {
    PrintTo(arena, e, out);
  } else {
    EnclosedTo(arena, e, out);
  }
}

void PowerTo(Arena& arena, const Expr& base, const Expr& exponent, std::string& out) {
  // u^(1/2) is written as people and the engine write it, sqrt(u).
  if (IsSquareRoot(base, exponent)) {
    out += "sqrt";
    EnclosedTo(arena, base, out);
    return;
  }
  GroupedTo(arena, base, out);
  if (IsNumber(exponent, 1)) return;
  out += '^';
  GroupedTo(arena, exponent, out);
}

// A factor beside '*' or '/': a sum needs parentheses, nothing else does.
void FactorTo(Arena& arena, const Expr& factor, std::string& out) {
  if (factor->kind == Kind::kSum) {
    EnclosedTo(arena, factor, out);
  } else if (factor->kind == Kind::kPower) {
    PowerTo(arena, factor->operands[0], factor->operands[1], out);
  } else {
    PrintTo(arena, factor, out);
  }
}

bool GoesBelow(const Expr& factor) {
  return factor->kind == Kind::kPower && IsNegativeExponent(factor->operands[1]);
}

void BelowTo(Arena& arena, const Expr& factor, std::string& out) {
  PowerTo(arena, factor->operands[0], Negated(arena, factor->operands[1]), out);
}

// x^(k-1) written x^k/x, as people write it, where that is shorter: the
// exponent loses "-1" and its parentheses, the denominator gains x and a
// '*' or a '/'. Only for a base that is a symbol of one or two letters and
// an exponent that is an atom and 1 (k-1, not 2*k-1).
MaybeExpr ExponentWithoutMinusOne(const Expr& factor) {
  if (factor->kind != Kind::kPower || factor->operands[0]->kind != Kind::kSymbol) return {};
  if (factor->operands[0]->name.size() > 2) return {};
  const Expr& exponent = factor->operands[1];
  if (exponent->kind != Kind::kSum || exponent->operands.size() != 2) return {};
  if (!IsNumber(exponent->operands[1], -1) || !IsAtom(exponent->operands[0])) return {};
  return exponent->operands[0];
}

// How one factor of a product is written: above the line, below it with its
// exponent made positive, or above with x^k and below with x.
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

// A whole number's digits, written without a string of their own; one
// digit, the commonest, as a character, without the buffer for more.
[[gnu::noinline]] void ManyDigitsTo(std::int64_t value, std::string& out) {
  std::array<char, 24> digits{};
  const std::to_chars_result written = std::to_chars(digits.begin(), digits.end(), value);
  out.append(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
}

void DigitsTo(std::int64_t value, std::string& out) {
  if (value >= 0 && value < 10) {
    out += static_cast<char>('0' + value);
    return;
  }
  ManyDigitsTo(value, out);
}

// A number as PlainProductTo writes it without factors: "-3", "3/4".
void NumberTo(const Rational& number, std::string& out) {
  const std::int64_t p = number.Numerator();
  if (p < 0) out += '-';
  DigitsTo(p < 0 ? -p : p, out);
  if (number.IsInteger()) return;
  out += '/';
  DigitsTo(number.Denominator(), out);
}

// number * factors as one numerator over one denominator.
void PlainProductTo(Arena& arena, const Rational& number, std::span<const Expr> factors,
                    std::string& out) {
  const std::int64_t p = number.Numerator();
  const std::int64_t q = number.Denominator();
  const std::int64_t magnitude = p < 0 ? -p : p;
  const SmallVector<Place, 8> places = PlacesOf(arena, q != 1, factors);
  std::size_t above = 0;
  std::size_t below = q != 1 ? 1 : 0;
  for (const Place place : places) {
    above += place != Place::kBelow ? 1 : 0;
    below += place != Place::kAbove ? 1 : 0;
  }
  if (p < 0) out += '-';
  bool first = true;
  if (magnitude != 1 || above == 0) {
    DigitsTo(magnitude, out);
    first = false;
  }
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (places[i] == Place::kBelow) continue;
    if (!first) out += '*';
    first = false;
    if (places[i] == Place::kSplit) {
      PowerTo(arena, factors[i]->operands[0], *ExponentWithoutMinusOne(factors[i]), out);
    } else {
      FactorTo(arena, factors[i], out);
    }
  }
  if (below == 0) return;
  out += '/';
  if (below > 1) out += '(';
  first = true;
  if (q != 1) {
    DigitsTo(q, out);
    first = false;
  }
  for (std::size_t i = 0; i < factors.size(); ++i) {
    if (places[i] == Place::kAbove) continue;
    if (!first) out += '*';
    first = false;
    if (places[i] == Place::kSplit) {
      out += factors[i]->operands[0]->name;
    } else {
      BelowTo(arena, factors[i], out);
    }
  }
  if (below > 1) out += ')';
}

// How long PlainProductTo writes the factors, apart from the number: what
// the forms a number is tried in are measured by, without writing them.
struct Shape {
  std::size_t above = 0;  // factors above the line
  std::size_t aboveLength = 0;
  std::size_t below = 0;  // factors below it, the denominator left out
  std::size_t belowLength = 0;
};

// The shapes for a whole number and for a fraction, whose denominator may
// split a factor x^(k-1).
struct Shapes {
  Shape whole;
  Shape fraction;
};

std::size_t LengthOf(Arena& arena, void (*write)(Arena&, const Expr&, std::string&), const Expr& e,
                     std::string& scratch) {
  scratch.clear();
  write(arena, e, scratch);
  return scratch.size();
}

Shape ShapeOf(Arena& arena, bool fraction, std::span<const Expr> factors,
              std::span<const std::size_t> lengths, std::string& scratch) {
  const SmallVector<Place, 8> places = PlacesOf(arena, fraction, factors);
  Shape shape;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const Expr& factor = factors[i];
    if (places[i] == Place::kAbove) {
      ++shape.above;
      shape.aboveLength += lengths[i];
    } else if (places[i] == Place::kBelow) {
      ++shape.below;
      shape.belowLength += lengths[i];
    } else {
      scratch.clear();
      PowerTo(arena, factor->operands[0], *ExponentWithoutMinusOne(factor), scratch);
      ++shape.above;
      shape.aboveLength += scratch.size();
      ++shape.below;
      shape.belowLength += factor->operands[0]->name.size();
    }
  }
  return shape;
}

Shapes ShapesOf(Arena& arena, std::span<const Expr> factors, std::string& scratch) {
  SmallVector<std::size_t, 8> lengths(arena);
  for (const Expr& factor : factors) {
    lengths.push_back(GoesBelow(factor) ? LengthOf(arena, BelowTo, factor, scratch)
                                        : LengthOf(arena, FactorTo, factor, scratch));
  }
  return {ShapeOf(arena, false, factors, lengths, scratch),
          ShapeOf(arena, true, factors, lengths, scratch)};
}

std::size_t DigitCount(std::int64_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// The length of PlainProductTo's text for the number and factors of the shapes.
std::size_t WrittenLength(const Shapes& shapes, const Rational& number) {
  const std::int64_t p = number.Numerator();
  const std::int64_t q = number.Denominator();
  const std::int64_t magnitude = p < 0 ? -p : p;
  const Shape& shape = q != 1 ? shapes.fraction : shapes.whole;
  const bool numbered = magnitude != 1 || shape.above == 0;
  std::size_t length = (p < 0 ? 1 : 0) + (numbered ? DigitCount(magnitude) : 0) +
                       shape.aboveLength + shape.above + (numbered ? 1 : 0) - 1;
  const std::size_t below = (q != 1 ? 1 : 0) + shape.below;
  if (below == 0) return length;
  length += 1 + (below > 1 ? 2 : 0) + (q != 1 ? DigitCount(q) : 0) + shape.belowLength + below - 1;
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
  if (!IsNumber(exponent) || !exponent->number.IsInteger()) return std::nullopt;
  return SumPower{factor->operands[0], exponent->number.Numerator()};
}

// The whole number m with m^n = value, if there is one.
std::int64_t ExactRoot(std::int64_t value, std::int64_t n) {
  if (n == 1 || value <= 1) return value;
  const auto guess = static_cast<std::int64_t>(
      std::llround(std::pow(static_cast<double>(value), 1.0 / static_cast<double>(n))));
  for (std::int64_t m = std::max<std::int64_t>(guess - 1, 1); m <= guess + 1; ++m) {
    if (Rational(m).ToThe(n) == Rational(value)) return m;
  }
  return 1;
}

// The numbers t that may go into the sum s of a factor s^n, leaving
// number/t^n outside: first the number s was written with, then those that
// clear the n-th roots of the number's numerator or denominator, then
// those that leave the first or last term of s with the number 1.
SmallVector<Rational, 16> PartsFor(Arena& arena, const Rational& number, const SumPower& power) {
  const std::int64_t n = power.exponent;
  const std::int64_t size = n < 0 ? -n : n;
  const std::int64_t p = number.Numerator() < 0 ? -number.Numerator() : number.Numerator();
  const std::int64_t a = ExactRoot(p, size);
  const std::int64_t b = ExactRoot(number.Denominator(), size);
  SmallVector<Rational, 16> parts(arena);
  const auto add = [&](std::optional<Rational> part) {
    if (!part || part->IsOne() || std::find(parts.begin(), parts.end(), *part) != parts.end()) {
      return;
    }
    parts.push_back(*part);
  };
  add(power.sum->written);
  for (const std::int64_t sign : {1, -1}) {
    for (const auto& [above, below] : {std::pair{a, b}, {1, b}, {a, 1}}) {
      add(n > 0 ? Rational::Of(sign * above, below) : Rational::Of(sign * below, above));
    }
    for (const Expr& term : {power.sum->operands.front(), power.sum->operands.back()}) {
      const Rational c = CoefficientOf(term);
      add(Rational::Of(sign * c.Denominator(), c.Numerator()));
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
std::optional<Rational> LeftOutside(const Rational& number, const SumPower& power,
                                    const Rational& part) {
  const std::optional<Rational> raised = part.ToThe(power.exponent);
  const std::optional<Rational> inverse = raised ? raised->Reciprocal() : std::nullopt;
  return inverse ? number.Times(*inverse) : std::nullopt;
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
  const std::optional<Rational> rest = LeftOutside(number, power, part);
  const MaybeExpr scaled = SumTimes(arena, power.sum, part);
  if (!rest || !scaled || MeetsAnother(*scaled, factors, i)) return std::nullopt;
  return Taken{*rest,
               power.exponent == 1 ? *scaled : MakePower(arena, *scaled, factors[i]->operands[1])};
}

// What the forms a sum factor is tried in are measured by: the shapes of
// its terms' factors after their numbers. Without them when a term has a
// sum factor of its own, which is written in a form of its own choosing.
struct SumMeasure {
  SmallVector<Shapes, 8> terms;
  std::size_t length;  // of the sum as it is written
};

std::optional<SumMeasure> MeasureOf(Arena& arena, const Expr& sum, std::string& scratch) {
  SumMeasure measure{SmallVector<Shapes, 8>(arena), LengthOf(arena, PrintTo, sum, scratch)};
  for (const Expr& term : sum->operands) {
    const std::span<const Expr> rest =
        IsNumber(term) ? std::span<const Expr>() : FactorsAfterNumber(term);
    if (std::any_of(rest.begin(), rest.end(),
                    [](const Expr& f) { return AsSumPower(f).has_value(); })) {
      return std::nullopt;
    }
    measure.terms.push_back(ShapesOf(arena, rest, scratch));
  }
  return measure;
}

// The length of SumTimes(sum, k) as written, each term c*r as (k*c)*r and
// all but the first after its sign; nothing where SumTimes gives nothing.
std::optional<std::size_t> ScaledLength(const SumMeasure& measure, const Expr& sum,
                                        const Rational& k) {
  std::size_t length = sum->operands.size() - 1;
  bool negative = true;
  for (std::size_t j = 0; j < sum->operands.size(); ++j) {
    const std::optional<Rational> c = CoefficientOf(sum->operands[j]).Times(k);
    if (!c || c->IsZero()) return std::nullopt;
    negative = negative && c->IsNegative();
    length += WrittenLength(measure.terms[j], *c) - (c->IsNegative() ? 1 : 0);
  }
  return length + (negative ? 1 : 0);
}

// A product as the shortest of the forms with its number, or parts of it,
// taken into its sum factors: step by step, the one factor and part that
// make the text shortest (the first of equals), until none does. The forms
// are measured, not written, where their terms allow; a form is made only
// when it is the shortest so far.
void ProductTo(Arena& arena, const Rational& number, std::span<const Expr> factors,
               std::string& out) {
  const bool noSum = std::none_of(factors.begin(), factors.end(), [](const Expr& factor) {
    return AsSumPower(factor).has_value();
  });
  if (number.IsOne() || noSum) {
    PlainProductTo(arena, number, factors, out);
    return;
  }
  Rational outside = number;
  SmallVector<Expr, 8> changed(arena, factors);
  SmallVector<bool, 8> done(arena);
  for (const Expr& factor : factors) done.push_back(!AsSumPower(factor));
  std::string text;  // one buffer for every form written or measured
  while (!outside.IsOne()) {
    const Shapes shapes = ShapesOf(arena, changed, text);
    std::size_t best = WrittenLength(shapes, outside);
    std::optional<std::size_t> chosen;
    Taken step{outside, nullptr};
    for (std::size_t i = 0; i < factors.size(); ++i) {
      if (done[i]) continue;
      const SumPower power = *AsSumPower(factors[i]);
      const std::optional<SumMeasure> measure = MeasureOf(arena, power.sum, text);
      for (const Rational& part : PartsFor(arena, outside, power)) {
        std::size_t length = 0;
        if (measure) {
          const std::optional<Rational> rest = LeftOutside(outside, power, part);
          const std::optional<std::size_t> scaled =
              rest ? ScaledLength(*measure, power.sum, part) : std::nullopt;
          if (!scaled) continue;
          length = WrittenLength(shapes, *rest) + *scaled - measure->length;
          if (length >= best) continue;
        }
        const std::optional<Taken> taken = PartTakenIn(arena, outside, changed, i, part);
        if (!taken) continue;
        if (!measure) {
          const Expr kept = changed[i];
          changed[i] = taken->factor;
          text.clear();
          PlainProductTo(arena, taken->number, changed, text);
          changed[i] = kept;
          length = text.size();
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
  PlainProductTo(arena, outside, changed, out);
}

// A term after its sign: a sum in parentheses.
void TermTo(Arena& arena, const Expr& term, std::string& out) {
  if (term->kind == Kind::kSum) {
    EnclosedTo(arena, term, out);
  } else {
    PrintTo(arena, term, out);
  }
}

// A product's factors, the first its number when it is one.
void FactorsTo(Arena& arena, std::span<const Expr> factors, std::string& out) {
  const bool numbered = IsNumber(factors.front());
  const Rational number = numbered ? factors.front()->number : Rational(1);
  ProductTo(arena, number, factors.subspan(numbered ? 1 : 0), out);
}

// A term written after a minus as Negated(term) is written, without making
// that node: its number made positive, and left out when it is 1.
void NegatedTermTo(Arena& arena, const Expr& term, std::string& out) {
  if (IsNumber(term)) {
    NumberTo(term->number.Negated().value_or(term->number), out);
    return;
  }
  const std::optional<Rational> positive =
      term->kind == Kind::kProduct ? term->operands.front()->number.Negated() : std::nullopt;
  if (!positive) {
    TermTo(arena, term, out);
    return;
  }
  const std::span<const Expr> rest = term->operands.subspan(1);
  if (!positive->IsOne()) {
    ProductTo(arena, *positive, rest, out);
  } else if (rest.size() == 1) {
    TermTo(arena, rest.front(), out);
  } else {
    FactorsTo(arena, rest, out);
  }
}

void SumTo(Arena& arena, const Expr& e, std::string& out) {
  const SmallVector<Expr, 8> terms = TermsAsWritten(arena, e);
  PrintTo(arena, terms.front(), out);
  for (std::size_t i = 1; i < terms.size(); ++i) {
    const Expr& term = terms[i];
    if (!IsNegativeTerm(term)) {
      out += '+';
      TermTo(arena, term, out);
      continue;
    }
    out += '-';
    NegatedTermTo(arena, term, out);
  }
}

void PrintUncachedTo(Arena& arena, const Expr& e, std::string& out) {
  switch (e->kind) {
    case Kind::kNumber:
      NumberTo(e->number, out);
      return;
    case Kind::kSymbol:
      out += e->name;
      return;
    case Kind::kFunction:
      out += e->name;
      EnclosedTo(arena, e->operands[0], out);
      return;
    case Kind::kPower:
      if (GoesBelow(e) || ExponentWithoutMinusOne(e)) {
        ProductTo(arena, Rational(1), {&e, 1}, out);
      } else {
        PowerTo(arena, e->operands[0], e->operands[1], out);
      }
      return;
    case Kind::kProduct:
      FactorsTo(arena, e->operands, out);
      return;
    case Kind::kSum:
      SumTo(arena, e, out);
      return;
  }
}

// Each node is printed once: its text is kept with it in the arena, so that
// the forms a product is tried in cost no more than their own characters.
void PrintTo(Arena& arena, const Expr& e, std::string& out) {
  // Numbers and names are short, and shared by threads: written each time.
  if (e->kind == Kind::kSymbol) {
    out += e->name;
    return;
  }
  if (e->kind == Kind::kNumber) {
    NumberTo(e->number, out);
    return;
  }
  if (e->printed.data() != nullptr) {
    out += e->printed;
    return;
  }
  const std::size_t start = out.size();
  PrintUncachedTo(arena, e, out);
  const std::size_t length = out.size() - start;
  char* kept = static_cast<char*>(arena.Allocate(length));
  out.copy(kept, length, start);
  e->printed = std::string_view(kept, length);
}

}  // namespace

std::string Print(Arena& arena, const Expr& e) {
  std::string text;
  text.reserve(256);
  PrintTo(arena, e, text);
  return text;
}

}  // namespace derive::simplify
