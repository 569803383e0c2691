#pragma once

#include <cstdint>

#include "expression.h"

namespace derive::simplify {

// How the rational normal form takes a power apart: one rule, read by the
// survey that counts an expression's parts and by the conversion that
// makes its polynomials, so that the two never disagree.
enum class PowerPart : unsigned char {
  kPowerOfBase,    // b^n, n whole and small: the power n of b's quotient
  kPowerOfRoot,    // b^(p/q), q small: the power p of the root b^(1/q)
  kPowerOfScaled,  // b^(c*u), c whole: the power c of b^u (e^(-x) is (e^x)^-1)
  kAtom,           // any other: a part of its own
};
[[nodiscard]] PowerPart PartOf(const Expr& power);

// Bounds that keep the work on a line small: a longer polynomial, a higher
// power or a deeper tree is left as the canonical form has it.
inline constexpr std::int64_t kMostTerms = 48;
inline constexpr std::int64_t kHighestPowerOfSum = 8;
inline constexpr std::int64_t kHighestPowerOfPart = 64;
inline constexpr std::int64_t kHighestRoot = 6;
inline constexpr int kDeepest = 64;

[[nodiscard]] inline std::uint64_t Magnitude(std::int64_t n) {
  return n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
}

}  // namespace derive::simplify
