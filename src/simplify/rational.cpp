#include "rational.h"

#include <cstdlib>
#include <numeric>

namespace derive::simplify {

namespace {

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
  if (q == 0 || p < -kLargest || q < -kLargest) return std::nullopt;
  if (q == 1) return Rational(p);
  if (q < 0) {
    p = -p;
    q = -q;
  }
  const std::int64_t divisor = CommonDivisor(p, q);
  Rational r;
  r.numerator_ = p / divisor;
  r.denominator_ = q / divisor;
  return r;
}

std::optional<Rational> Rational::FromDecimal(std::string_view text) {
  std::int64_t digits = 0;  // all digits, the point left out
  std::int64_t scale = 0;   // the power of ten to apply to them
  std::size_t i = 0;
  bool any = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any = true;
    const std::optional<std::int64_t> shifted = Multiply(digits, 10);
    const std::optional<std::int64_t> next = shifted ? Add(*shifted, c - '0') : std::nullopt;
    if (!next) return std::nullopt;
    digits = *next;
    if (point) --scale;
  }
  if (!any) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != 'E') return std::nullopt;
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size()) return std::nullopt;
    std::int64_t exponent = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > 40) return std::nullopt;
    }
    scale += negative ? -exponent : exponent;
  }
  std::int64_t power = 1;
  for (std::int64_t k = 0; k < (scale < 0 ? -scale : scale); ++k) {
    const std::optional<std::int64_t> next = Multiply(power, 10);
    if (!next) return std::nullopt;
    power = *next;
  }
  if (scale >= 0) {
    const std::optional<std::int64_t> whole = Multiply(digits, power);
    if (!whole) return std::nullopt;
    return Rational(*whole);
  }
  return Of(digits, power);
}

std::optional<Rational> Rational::FractionPlus(const Rational& other) const {
  const std::int64_t common = std::lcm(denominator_, other.denominator_);
  const auto left = Multiply(numerator_, common / denominator_);
  const auto right = Multiply(other.numerator_, common / other.denominator_);
  if (!left || !right) return std::nullopt;
  const auto sum = Add(*left, *right);
  if (!sum) return std::nullopt;
  return Of(*sum, common);
}

std::optional<Rational> Rational::FractionTimes(const Rational& other) const {
  // Cross-cancel first, so that products of numbers in lowest terms stay
  // small. Denominators are positive, so neither divisor is 0.
  const std::int64_t a = CommonDivisor(numerator_, other.denominator_);
  const std::int64_t b = CommonDivisor(other.numerator_, denominator_);
  const auto p = Multiply(numerator_ / a, other.numerator_ / b);
  const auto q = Multiply(denominator_ / b, other.denominator_ / a);
  if (!p || !q) return std::nullopt;
  // Cross-cancelled numbers in lowest terms give a product in lowest terms
  // with a positive denominator: no divisor left to look for, but for 0.
  if (*p == 0) return Rational(0);
  if (*p < -kLargest) return std::nullopt;
  Rational product;
  product.numerator_ = *p;
  product.denominator_ = *q;
  return product;
}

// A number in lowest terms stays so when negated or turned over: no
// divisor to look for, only the sign to keep on the numerator.
std::optional<Rational> Rational::Negated() const {
  if (numerator_ < -kLargest) return std::nullopt;
  Rational negated;
  negated.numerator_ = -numerator_;
  negated.denominator_ = denominator_;
  return negated;
}

std::optional<Rational> Rational::Reciprocal() const {
  if (numerator_ == 0 || numerator_ < -kLargest) return std::nullopt;
  Rational reciprocal;
  reciprocal.numerator_ = numerator_ < 0 ? -denominator_ : denominator_;
  reciprocal.denominator_ = numerator_ < 0 ? -numerator_ : numerator_;
  return reciprocal;
}

std::optional<Rational> Rational::ToThe(std::int64_t exponent) const {
  if (exponent < 0) {
    const std::optional<Rational> inverse = Reciprocal();
    if (!inverse) return std::nullopt;
    return inverse->ToThe(-exponent);
  }
  if (exponent == 0) return Rational(1);
  if (IsZero() || IsOne()) return *this;
  if (numerator_ == -1 && denominator_ == 1) return Rational(exponent % 2 == 0 ? 1 : -1);
  // Any other number passes 64 bits within 64 steps.
  Rational result(1);
  for (std::int64_t k = 0; k < exponent; ++k) {
    const std::optional<Rational> next = result.Times(*this);
    if (!next) return std::nullopt;
    result = *next;
  }
  return result;
}

std::string Rational::Text() const {
  std::string text = std::to_string(numerator_);
  if (denominator_ != 1) {
    text += '/';
    text += std::to_string(denominator_);
  }
  return text;
}

bool operator<(const Rational& a, const Rational& b) {
  // a/b < c/d with positive denominators; in 128 bits nothing overflows.
  __extension__ using Wide = __int128;
  return static_cast<Wide>(a.numerator_) * b.denominator_ <
         static_cast<Wide>(b.numerator_) * a.denominator_;
}

}  // namespace derive::simplify
