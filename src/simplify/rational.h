#pragma once

#include <algorithm>
#include <cstddef>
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

class Arena;

// An exact rational number p/q in lowest terms with q > 0, held in 64-bit
// integers while it fits them. Every operation is checked: a result that
// would not fit is made a big number in the arena given (wide_rational.h),
// where the build has one, or else the operation gives nothing and the
// caller leaves the numbers as they were. A number is held big only where
// it does not fit 64 bits, so that each value has one form.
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
  [[nodiscard]] static std::optional<Rational> FromDecimal(std::string_view text, Arena& arena);

  // Whether it is held in 64 bits: only then are these two its parts.
  [[nodiscard]] bool IsSmall() const { return denominator_ > 0; }
  [[nodiscard]] std::int64_t Numerator() const { return numerator_; }
  [[nodiscard]] std::int64_t Denominator() const { return denominator_; }
  // Whole, of any size: the denominator 1 or the mark of a big whole number.
  [[nodiscard]] bool IsInteger() const { return (denominator_ & ~std::int64_t{1}) == 0; }
  [[nodiscard]] bool IsSmallInteger() const { return denominator_ == 1; }
  // Both parts tested at once, as in IsOne.
  [[nodiscard]] bool Is(std::int64_t whole) const {
    return ((numerator_ ^ whole) | (denominator_ ^ 1)) == 0;
  }
  [[nodiscard]] bool IsZero() const { return numerator_ == 0; }
  // Both parts tested at once: the tests on numbers follow no pattern.
  [[nodiscard]] bool IsOne() const { return ((numerator_ ^ 1) | (denominator_ ^ 1)) == 0; }
  [[nodiscard]] bool IsNegative() const { return numerator_ < 0; }
  [[nodiscard]] bool IsHalf() const { return ((numerator_ ^ 1) | (denominator_ ^ 2)) == 0; }
  // 1/q for a whole q > 1.
  [[nodiscard]] bool IsUnitFraction() const;
  // Whether the numerator is 1 or -1.
  [[nodiscard]] bool HasUnitNumerator() const {
    if (IsSmall()) return numerator_ == 1 || numerator_ == -1;
    return WideHasUnitNumerator();
  }
  [[nodiscard]] bool IsEven() const;
  // The decimal digits of the numerator's magnitude or of the denominator,
  // and how many there are.
  enum class Part : unsigned char { kNumerator, kDenominator };
  [[nodiscard]] std::string PartText(Part part) const;
  [[nodiscard]] std::size_t DigitCount(Part part) const;

  // Whole numbers, and products by 1, the most common, are worked out here;
  // the rest out of line. Always inline: a result returned through memory
  // is written in parts and read back whole, which stalls the read.
  [[nodiscard, gnu::always_inline]] std::optional<Rational> Plus(const Rational& other,
                                                                 Arena& arena) const {
    std::int64_t sum = 0;
    if (!IsSmallInteger() || !other.IsSmallInteger()) return FractionPlus(other, arena);
    if (__builtin_add_overflow(numerator_, other.numerator_, &sum) || sum == INT64_MIN) {
      return WidePlus(other, arena);
    }
    return Rational(sum);
  }
  [[nodiscard, gnu::always_inline]] std::optional<Rational> Times(const Rational& other,
                                                                  Arena& arena) const {
    std::int64_t product = 0;
    // Two whole numbers, 1 among them, are multiplied without asking
    // whether one is 1: which one is follows no pattern.
    if (IsSmallInteger() && other.IsSmallInteger() &&
        !__builtin_mul_overflow(numerator_, other.numerator_, &product) && product != INT64_MIN) {
      return Rational(product);
    }
    if (other.IsOne()) return *this;
    if (IsOne()) return other;
    if (!IsSmallInteger() || !other.IsSmallInteger()) return FractionTimes(other, arena);
    return WideTimes(other, arena);
  }
  // A number in lowest terms stays so when negated or turned over: no
  // divisor to look for, only the sign to keep on the numerator. INT64_MIN,
  // held only where it is made whole, is negated as a big number.
  [[nodiscard]] std::optional<Rational> Negated(Arena& arena) const {
    if (!IsSmall() || numerator_ == INT64_MIN) return WideNegated(arena);
    Rational negated;
    negated.numerator_ = -numerator_;
    negated.denominator_ = denominator_;
    return negated;
  }
  [[nodiscard]] std::optional<Rational> Reciprocal(Arena& arena) const {
    if (numerator_ == 0) return std::nullopt;
    if (!IsSmall() || numerator_ == INT64_MIN) return WideReciprocal(arena);
    Rational reciprocal;
    reciprocal.numerator_ = numerator_ < 0 ? -denominator_ : denominator_;
    reciprocal.denominator_ = numerator_ < 0 ? -numerator_ : numerator_;
    return reciprocal;
  }
  // This number to a whole power; nothing for 0 to a negative power.
  [[nodiscard]] std::optional<Rational> ToThe(std::int64_t exponent, Arena& arena) const;
  // The greatest common divisor of two numbers: the positive number whose
  // quotients by it are whole and have no common divisor, or 0 for two 0s.
  [[nodiscard]] static std::optional<Rational> CommonDivisorOf(const Rational& a, const Rational& b,
                                                               Arena& arena);

  // "3", "-3", "3/4", "-3/4".
  [[nodiscard]] std::string Text() const;

  // A number held big is never equal to one held small, nor two big ones
  // at one address unequal: only two at different addresses are compared.
  friend bool operator==(const Rational& a, const Rational& b) {
    if (((a.numerator_ ^ b.numerator_) | (a.denominator_ ^ b.denominator_)) == 0) return true;
    if (std::max(a.denominator_, b.denominator_) > 0) return false;
    return WideEqual(a, b);
  }
  // Orders by value: a/b < c/d with positive denominators, in 128 bits,
  // where nothing overflows.
  friend bool operator<(const Rational& a, const Rational& b) {
    if (std::min(a.denominator_, b.denominator_) <= 0) return WideLess(a, b);
    __extension__ using Wide = __int128;
    return static_cast<Wide>(a.numerator_) * b.denominator_ <
           static_cast<Wide>(b.numerator_) * a.denominator_;
  }

 private:
  friend struct WideAccess;
  [[nodiscard]] static std::optional<Rational> OfFraction(std::int64_t p, std::int64_t q);
  [[nodiscard]] std::optional<Rational> FractionPlus(const Rational& other, Arena& arena) const;
  [[nodiscard]] std::optional<Rational> FractionTimes(const Rational& other, Arena& arena) const;
  // The paths of big numbers, cold: the compiler keeps them out of the
  // small numbers' way.
  [[nodiscard, gnu::cold]] std::optional<Rational> WidePlus(const Rational& other,
                                                            Arena& arena) const;
  [[nodiscard, gnu::cold]] std::optional<Rational> WideTimes(const Rational& other,
                                                             Arena& arena) const;
  [[nodiscard, gnu::cold]] static bool WideEqual(const Rational& a, const Rational& b);
  [[nodiscard, gnu::cold]] static bool WideLess(const Rational& a, const Rational& b);
  [[nodiscard, gnu::cold]] std::optional<Rational> WideNegated(Arena& arena) const;
  [[nodiscard, gnu::cold]] std::optional<Rational> WideReciprocal(Arena& arena) const;
  [[nodiscard, gnu::cold]] bool WideHasUnitNumerator() const;

  // A big number: numerator_ is the address of its value in the arena,
  // negated for a negative number, so that IsZero and IsNegative need not
  // tell the two forms apart; denominator_ is kBigWhole or kBigFraction.
  static constexpr std::int64_t kBigWhole = 0;
  static constexpr std::int64_t kBigFraction = -1;

  std::int64_t numerator_ = 0;
  std::int64_t denominator_ = 1;
};

}  // namespace derive::simplify
