#include "wide_rational.h"

// A build without FLINT holds no big numbers: every number that would be
// one is refused, and the numbers stay as they were. The questions asked
// only of big numbers are never asked.

namespace derive::simplify::wide {

std::optional<Rational> Plus(const Rational& /*a*/, const Rational& /*b*/, Arena& /*arena*/) {
  return std::nullopt;
}
std::optional<Rational> Times(const Rational& /*a*/, const Rational& /*b*/, Arena& /*arena*/) {
  return std::nullopt;
}
std::optional<Rational> Negated(const Rational& /*a*/, Arena& /*arena*/) { return std::nullopt; }
std::optional<Rational> Reciprocal(const Rational& /*a*/, Arena& /*arena*/) { return std::nullopt; }
std::optional<Rational> ToThe(const Rational& /*a*/, std::int64_t /*exponent*/, Arena& /*arena*/) {
  return std::nullopt;
}
std::optional<Rational> CommonDivisor(const Rational& /*a*/, const Rational& /*b*/,
                                      Arena& /*arena*/) {
  return std::nullopt;
}
std::optional<Rational> FromDecimal(std::string_view /*digits*/, std::int64_t /*exponent*/,
                                    Arena& /*arena*/) {
  return std::nullopt;
}
bool Equal(const Rational& /*a*/, const Rational& /*b*/) { return false; }
int Compare(const Rational& /*a*/, const Rational& /*b*/) { return 0; }
bool HasUnitNumerator(const Rational& /*a*/) { return false; }
bool IsEven(const Rational& /*a*/) { return false; }
std::string PartText(const Rational& /*a*/, Rational::Part /*part*/) { return {}; }
Scaled ScaledValue(const Rational& /*a*/) { return {0.0, 0}; }

}  // namespace derive::simplify::wide
