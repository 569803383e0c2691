#pragma once

#include <cstdint>
#include <optional>

#include "expression.h"
#include "small_vector.h"

namespace derive::simplify {

// The whole powers of the sine, cosine, tangent and cotangent of one
// argument in a product (or of sinh, cosh, tanh and cotanh), and what they
// come to once the tangent is the sine over the cosine and the cotangent
// the cosine over the sine: the tangent of what the sine and the cosine
// have in common above and below the line, the cotangent where all of the
// cosine is above and all of the sine below, sin(2*u)/2 for each sine and
// cosine of equal powers, or a single function where only one is left.
struct TrigonometricPowers {
  std::int64_t sine = 0;
  std::int64_t cosine = 0;
  std::int64_t tangent = 0;
  std::int64_t cotangent = 0;
  std::int64_t doubledSine = 0;  // the power of sin(2*u)/2
};
// Nothing where the powers are left as they are (cos(u)/sin(u)^2).
[[nodiscard]] std::optional<TrigonometricPowers> Combined(const TrigonometricPowers& given);

// The factors of a canonical product with the powers of each argument's
// sine, cosine, tangent and cotangent combined, where there are two of
// them: true when any were. `twice` makes the canonical 2*u.
using Twice = MaybeExpr (*)(Arena& arena, const Expr& u);
bool CombineTrigonometricPowers(Arena& arena, SmallVector<Expr, 8>& factors, Twice twice);

}  // namespace derive::simplify
