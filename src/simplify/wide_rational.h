#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expression.h"
#include "rational.h"

// Rationals past 64 bits, held in the arena: FLINT's where the build has
// the normal form (wide_rational.cpp), and none where it has not
// (wide_rational_absent.cpp), where every call that would make one gives
// nothing and the numbers stay as they were.

namespace derive::simplify {

// The numbers past this many bits, in numerator or denominator, are
// refused all the same (about 4900 digits): no line needs them, and their
// work and their text would grow without bound (2^(2^40)).
inline constexpr std::int64_t kMostBits = 16384;

// How a big number is held in a Rational: the address of its value, and
// whether it is negative and whole.
struct WideAccess {
  [[nodiscard]] static Rational Big(const void* value, bool negative, bool whole) {
    // Unsigned, so that a 32-bit address past 2^31 stays positive.
    const auto address = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(value));
    Rational r;
    r.numerator_ = negative ? -address : address;
    r.denominator_ = whole ? Rational::kBigWhole : Rational::kBigFraction;
    return r;
  }
  [[nodiscard]] static const void* ValueOf(const Rational& r) {
    const std::int64_t address = r.numerator_ < 0 ? -r.numerator_ : r.numerator_;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the number is the address
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address));
  }
};

namespace wide {

// Each as Rational's own, for any operands, big or small; nothing where the
// result passes kMostBits, or the build holds no big numbers. All cold: the
// compiler keeps their calls out of the small numbers' way.
[[nodiscard, gnu::cold]] std::optional<Rational> Plus(const Rational& a, const Rational& b,
                                                      Arena& arena);
[[nodiscard, gnu::cold]] std::optional<Rational> Times(const Rational& a, const Rational& b,
                                                       Arena& arena);
[[nodiscard, gnu::cold]] std::optional<Rational> Negated(const Rational& a, Arena& arena);
// For a number that is not 0.
[[nodiscard, gnu::cold]] std::optional<Rational> Reciprocal(const Rational& a, Arena& arena);
// For an exponent that is not negative.
[[nodiscard, gnu::cold]] std::optional<Rational> ToThe(const Rational& a, std::int64_t exponent,
                                                       Arena& arena);
[[nodiscard, gnu::cold]] std::optional<Rational> CommonDivisor(const Rational& a, const Rational& b,
                                                               Arena& arena);
// The digits of a decimal, its point among them or not, times 10^exponent.
[[nodiscard, gnu::cold]] std::optional<Rational> FromDecimal(std::string_view digits,
                                                             std::int64_t exponent, Arena& arena);

// These are asked only of big numbers, which only a build that has them makes.
[[nodiscard, gnu::cold]] bool Equal(const Rational& a, const Rational& b);
// Of any two numbers, one of them big: -1, 0 or 1.
[[nodiscard, gnu::cold]] int Compare(const Rational& a, const Rational& b);
[[nodiscard, gnu::cold]] bool HasUnitNumerator(const Rational& a);
[[nodiscard, gnu::cold]] bool IsEven(const Rational& a);
[[nodiscard, gnu::cold]] std::string PartText(const Rational& a, Rational::Part part);
// The value as mantissa * 2^exponent, each part in range of a double.
struct Scaled {
  double mantissa;
  std::int64_t exponent;
};
[[nodiscard, gnu::cold]] Scaled ScaledValue(const Rational& a);

}  // namespace wide

}  // namespace derive::simplify
