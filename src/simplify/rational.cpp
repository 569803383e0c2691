/*
 * Exact fractions held as two 64-bit integers, with the functions in `wide` taking over when an
 * operand is already big or a result does not fit. Most arithmetic tries the 64-bit path through
 * the overflow-checked helpers and, when a step fails, hands the original operands to `wide`
 * together with the arena. Small results are kept in lowest terms with a positive denominator, and
 * the multiplication, parity and text code relies on that form. An empty optional means that no
 * value could be given.
 */
#include "rational.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "wide_rational.h"

namespace derive::simplify {

namespace {

// Gives nothing on overflow. INT64_MIN itself still counts as fitting, so a caller that will
// negate the product must rule it out.
std::optional<std::int64_t> Multiply(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

std::optional<std::int64_t> Add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// Keeps the magnitudes away from INT64_MIN, whose negation does not fit.
constexpr std::int64_t kLargest = INT64_MAX;

}  // namespace

std::optional<Rational> Rational::OfFraction(std::int64_t p, std::int64_t q) {
  // INT64_MIN is refused in either place before the sign moves, since its negation would overflow
  // below.
  if (q == 0 || p < -kLargest || q < -kLargest) return std::nullopt;
  if (q == 1) return Rational(p);
  if (q < 0) {
    p = -p;
    q = -q;
  }
  // The sign has already moved to the numerator, so the denominator stays positive: 6/-4 becomes
  // -6/4 and, divided by 2, -3/2.
  const std::int64_t divisor = CommonDivisor(p, q);
  Rational r;
  r.numerator_ = p / divisor;
  r.denominator_ = q / divisor;
  return r;
}

// Worked out in 64 bits where they hold the digits and the power of ten,
// else as a big number.
std::optional<Rational> Rational::FromDecimal(std::string_view text, Arena& arena) {
  std::int64_t digits = 0;  // all digits, the point left out
  std::int64_t scale = 0;   // the power of ten to apply to them
  bool fits = true;
  std::size_t i = 0;
  bool any = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    // A second point also ends the mantissa, and so does a sign; the checks after the loop then
    // reject the text, because only an 'E' may follow and at least one digit must have been read.
    if (c < '0' || c > '9') break;
    any = true;
    const std::optional<std::int64_t> shifted = Multiply(digits, 10);
    const std::optional<std::int64_t> next = shifted ? Add(*shifted, c - '0') : std::nullopt;
    fits = fits && next.has_value();
    // After an overflow `digits` stops changing, but the scan goes on: `i` must still reach the
    // mantissa's end for the big-number path and the exponent.
    if (fits) digits = *next;
    if (point) --scale;
  }
  if (!any) return std::nullopt;
  const std::string_view mantissa = text.substr(0, i);
  std::int64_t exponent = 0;
  if (i < text.size()) {
    if (text[i] != 'E') return std::nullopt;
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      // Past a million the exponent's size no longer matters: too large.
      exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1000000);
    }
    if (negative) exponent = -exponent;
    scale += exponent;
  }
  // The big-number path gets the exponent as written, not `scale`, because the mantissa it
  // receives still contains its point.
  if (!fits || scale > 40 || scale < -40) return wide::FromDecimal(mantissa, exponent, arena);
  std::int64_t power = 1;
  for (std::int64_t k = 0; k < (scale < 0 ? -scale : scale); ++k) {
    const std::optional<std::int64_t> next = Multiply(power, 10);
    // 10^18 is the largest power of ten that fits, so a scale of 19 to 40 either way leaves here.
    if (!next) return wide::FromDecimal(mantissa, exponent, arena);
    power = *next;
  }
  if (scale >= 0) {
    const std::optional<std::int64_t> whole = Multiply(digits, power);
    if (!whole) return wide::FromDecimal(mantissa, exponent, arena);
    return Rational(*whole);
  }
  // For "1.25" the digits are 125 and the scale is -2, giving 125/100, which is 5/4.
  return Of(digits, power);
}

std::optional<Rational> Rational::FractionPlus(const Rational& other, Arena& arena) const {
  if (!IsSmall() || !other.IsSmall()) return wide::Plus(*this, other, arena);
  const std::int64_t common = std::lcm(denominator_, other.denominator_);
  const auto left = Multiply(numerator_, common / denominator_);
  const auto right = Multiply(other.numerator_, common / other.denominator_);
  const auto sum = left && right ? Add(*left, *right) : std::nullopt;
  const std::optional<Rational> small = sum ? Of(*sum, common) : std::nullopt;
  return small ? small : wide::Plus(*this, other, arena);
}

std::optional<Rational> Rational::WidePlus(const Rational& other, Arena& arena) const {
  return wide::Plus(*this, other, arena);
}

std::optional<Rational> Rational::WideTimes(const Rational& other, Arena& arena) const {
  return wide::Times(*this, other, arena);
}

bool Rational::WideEqual(const Rational& a, const Rational& b) { return wide::Equal(a, b); }

std::optional<Rational> Rational::FractionTimes(const Rational& other, Arena& arena) const {
  if (!IsSmall() || !other.IsSmall()) return wide::Times(*this, other, arena);
  // Cross-cancel first, so that products of numbers in lowest terms stay
  // small. Denominators are positive, so neither divisor is 0.
  const std::int64_t a = CommonDivisor(numerator_, other.denominator_);
  // For 4/9 * 3/8, `a` is 4 and `b` is 3, so the product is formed as (1*1)/(3*2) = 1/6 without
  // ever making 12/72.
  const std::int64_t b = CommonDivisor(other.numerator_, denominator_);
  const auto p = Multiply(numerator_ / a, other.numerator_ / b);
  const auto q = Multiply(denominator_ / b, other.denominator_ / a);
  // A product of INT64_MIN passes the overflow check, yet its magnitude would not fit, so it goes
  // to the big numbers too.
  if (!p || !q || *p < -kLargest) return wide::Times(*this, other, arena);
  // Cross-cancelled numbers in lowest terms give a product in lowest terms
  // with a positive denominator: no divisor left to look for, but for 0.
  if (*p == 0) return Rational(0);
  Rational product;
  product.numerator_ = *p;
  product.denominator_ = *q;
  return product;
}

std::optional<Rational> Rational::WideNegated(Arena& arena) const {
  return wide::Negated(*this, arena);
}

std::optional<Rational> Rational::WideReciprocal(Arena& arena) const {
  return wide::Reciprocal(*this, arena);
}

bool Rational::WideLess(const Rational& a, const Rational& b) { return wide::Compare(a, b) < 0; }

std::optional<Rational> Rational::ToThe(std::int64_t exponent, Arena& arena) const {
  if (exponent < 0) {
    // Inverting first leaves only positive exponents for the code below; a number without a
    // reciprocal gives nothing.
    const std::optional<Rational> inverse = Reciprocal(arena);
    if (!inverse) return std::nullopt;
    // -INT64_MIN does not fit; so large a power of anything but 1 or -1
    // passes every bound.
    if (exponent == INT64_MIN) {
      if (inverse->Is(1) || inverse->Is(-1)) return Rational(1);
      return std::nullopt;
    }
    return inverse->ToThe(-exponent, arena);
  }
  // Tested before the base is looked at, so 0 to the power 0 is 1.
  if (exponent == 0) return Rational(1);
  if (IsZero() || IsOne()) return *this;
  // Powers of 0, 1 and -1 never grow, so without these early returns the loop below would run
  // `exponent` times.
  if (numerator_ == -1 && denominator_ == 1) return Rational(exponent % 2 == 0 ? 1 : -1);
  if (!IsSmall()) return wide::ToThe(*this, exponent, arena);
  // Any other number passes 64 bits within 64 steps; it is then raised
  // whole as a big number.
  Rational result(1);
  for (std::int64_t k = 0; k < exponent; ++k) {
    const std::optional<Rational> next = result.Times(*this, arena);
    // `Times` may itself return a big number, so success alone does not show that the result is
    // still small.
    if (!next || !next->IsSmall()) return wide::ToThe(*this, exponent, arena);
    result = *next;
  }
  return result;
}

std::optional<Rational> Rational::CommonDivisorOf(const Rational& a, const Rational& b,
                                                  Arena& arena) {
  // The common divisor of the numerators over the least common multiple of the denominators: 3/4
  // and 9/10 give 3/20, which goes into them 5 and 6 times. If that multiple overflows, the big
  // numbers take over.
  if (a.IsSmall() && b.IsSmall()) {
    const std::int64_t divisor = std::gcd(a.numerator_, b.numerator_);
    const std::int64_t step = b.denominator_ / std::gcd(a.denominator_, b.denominator_);
    if (const auto multiple = Multiply(a.denominator_, step)) return Of(divisor, *multiple);
  }
  return wide::CommonDivisor(a, b, arena);
}

bool Rational::IsUnitFraction() const {
  // The number 1 is not counted, nor is a negative such as -1/5.
  if (IsSmall()) return numerator_ == 1 && denominator_ != 1;
  return !IsNegative() && wide::HasUnitNumerator(*this);
}

bool Rational::WideHasUnitNumerator() const { return wide::HasUnitNumerator(*this); }

bool Rational::IsEven() const {
  // The denominator plays no part, so 2/3 counts as even, and so does 0.
  if (IsSmall()) return numerator_ % 2 == 0;
  return wide::IsEven(*this);
}

std::string Rational::PartText(Part part) const {
  if (!IsSmall()) return wide::PartText(*this, part);
  if (part == Part::kDenominator) return std::to_string(denominator_);
  // The sign is dropped here, and `Text` puts it back in front. The negation relies on a small
  // numerator never being INT64_MIN.
  return std::to_string(numerator_ < 0 ? -numerator_ : numerator_);
}

std::size_t Rational::DigitCount(Part part) const {
  if (!IsSmall()) return PartText(part).size();
  std::int64_t value = part == Part::kDenominator ? denominator_ : numerator_;
  value = value < 0 ? -value : value;
  std::size_t digits = 1;
  // Counts without building a string: 305, 30, 3 makes three digits, and 0 has one.
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

std::string Rational::Text() const {
  std::string text = IsNegative() ? "-" : "";
  text += PartText(Part::kNumerator);
  if (!IsInteger()) {
    text += '/';
    text += PartText(Part::kDenominator);
  }
  return text;
}

}  // namespace derive::simplify
