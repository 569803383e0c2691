#pragma once

#include <cstdint>
#include <optional>

#include "expression.h"

namespace derive::simplify {

// What the rational normal form would work with, found by a walk over the
// tree that makes nothing: how many variables its polynomials would have,
// and whether it has anything a normal form could shorten: a quotient, a
// product with a sum among its factors, or a sum two of whose terms share
// a factor.
struct Survey {
  std::int64_t parts = 0;
  bool promising = false;
  // Whether a function of x stands bare in a sum, times numbers and
  // letters alone: brought over a denominator with x, it would be in the
  // derivative of the result too, where its own derivative alone was
  // (ln(x)+1/x is (x*ln(x)+1)/x, whose derivative needs ln(x) defined).
  bool bareFunction = false;
};
// Nothing once there are more than `most` parts.
[[nodiscard]] std::optional<Survey> SurveyOf(const Expr& e, std::int64_t most);

}  // namespace derive::simplify
