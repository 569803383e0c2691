#pragma once

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace derive::simplify {

// The greatest common divisor, as std::gcd, told at once where one number
// is 1 or -1, as the numbers of terms mostly are.
[[nodiscard]] inline std::int64_t CommonDivisor(std::int64_t a, std::int64_t b) {
  // u + 1 is 0 or 2 for u = -1 or 1: one test for the four, without a
  // branch for each (unsigned, so that it cannot overflow).
  const auto unit = [](std::int64_t u) {
    return ((static_cast<std::uint64_t>(u) + 1) & ~std::uint64_t{2}) == 0;
  };
  if ((static_cast<int>(unit(a)) | static_cast<int>(unit(b))) != 0) return 1;
  return std::gcd(a, b);
}

// An exact rational number p/q in lowest terms with q > 0, held in 64-bit
// integers. Every operation is checked: where the exact result would not
// fit, it gives nothing, and the caller leaves the numbers as they were.
class Rational {
 public:
  constexpr Rational() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): whole numbers are rationals
  constexpr Rational(std::int64_t whole) : numerator_(whole) {}

  // p/q in lowest terms; nothing for q = 0 or when it does not fit. A whole
  // number, as most are, is answered here without a divisor to look for.
  [[nodiscard]] static std::optional<Rational> Of(std::int64_t p, std::int64_t q) {
    if (q == 1 && p != INT64_MIN) return Rational(p);
    return OfFraction(p, q);
  }
  // A decimal number as the engine writes it: digits, an optional point
  // and digits, an optional 'E', sign and digits ("2.5", ".5", "1E-3").
  // Nothing when the text is no such number or its value does not fit.
  [[nodiscard]] static std::optional<Rational> FromDecimal(std::string_view text);

  [[nodiscard]] std::int64_t Numerator() const { return numerator_; }
  [[nodiscard]] std::int64_t Denominator() const { return denominator_; }
  [[nodiscard]] bool IsInteger() const { return denominator_ == 1; }
  [[nodiscard]] bool IsZero() const { return numerator_ == 0; }
  // Both parts tested at once: the tests on numbers follow no pattern.
  [[nodiscard]] bool IsOne() const { return ((numerator_ ^ 1) | (denominator_ ^ 1)) == 0; }
  [[nodiscard]] bool IsNegative() const { return numerator_ < 0; }
  [[nodiscard]] bool IsHalf() const { return ((numerator_ ^ 1) | (denominator_ ^ 2)) == 0; }

  // Whole numbers, and products by 1, the most common, are worked out here;
  // the rest out of line. Always inline: a result returned through memory
  // is written in parts and read back whole, which stalls the read.
  [[nodiscard, gnu::always_inline]] std::optional<Rational> Plus(const Rational& other) const {
    std::int64_t sum = 0;
    if (!IsInteger() || !other.IsInteger()) return FractionPlus(other);
    if (__builtin_add_overflow(numerator_, other.numerator_, &sum)) return std::nullopt;
    return Of(sum, 1);
  }
  [[nodiscard, gnu::always_inline]] std::optional<Rational> Times(const Rational& other) const {
    std::int64_t product = 0;
    // Two whole numbers, 1 among them, are multiplied without asking
    // whether one is 1: which one is follows no pattern.
    if (IsInteger() && other.IsInteger() &&
        !__builtin_mul_overflow(numerator_, other.numerator_, &product) && product != INT64_MIN) {
      return Rational(product);
    }
    if (other.IsOne()) return *this;
    if (IsOne()) return other;
    if (!IsInteger() || !other.IsInteger()) return FractionTimes(other);
    if (__builtin_mul_overflow(numerator_, other.numerator_, &product)) return std::nullopt;
    return Of(product, 1);
  }
  [[nodiscard]] std::optional<Rational> Negated() const;
  [[nodiscard]] std::optional<Rational> Reciprocal() const;
  // This number to a whole power; nothing for 0 to a negative power.
  [[nodiscard]] std::optional<Rational> ToThe(std::int64_t exponent) const;

  // "3", "-3", "3/4", "-3/4".
  [[nodiscard]] std::string Text() const;

  friend bool operator==(const Rational& a, const Rational& b) {
    return ((a.numerator_ ^ b.numerator_) | (a.denominator_ ^ b.denominator_)) == 0;
  }
  // Orders by value.
  friend bool operator<(const Rational& a, const Rational& b);

 private:
  [[nodiscard]] static std::optional<Rational> OfFraction(std::int64_t p, std::int64_t q);
  [[nodiscard]] std::optional<Rational> FractionPlus(const Rational& other) const;
  [[nodiscard]] std::optional<Rational> FractionTimes(const Rational& other) const;

  std::int64_t numerator_ = 0;
  std::int64_t denominator_ = 1;
};

}  // namespace derive::simplify
