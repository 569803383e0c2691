#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "expression.h"
#include "small_vector.h"

namespace derive::simplify {

// base^exponent for whole numbers of at least 2, where its digits are no
// more than those of both with one more, so that 3^(2*x) as 9^x and
// 2*ln(3) as ln(9) are never longer; nothing where it would be, or would
// not fit.
[[nodiscard]] std::optional<std::int64_t> FoldedPower(std::int64_t base, std::int64_t exponent);

// The whole part n of a product's number taken into its one logarithm of
// a whole number m, as ln(m^n), where FoldedPower allows: 5*ln(2) is ln(32),
// an identity as m > 0. The index of the factor replaced; nothing where
// none is.
[[nodiscard]] std::optional<std::size_t> FoldIntoLogarithm(Arena& arena, Rational& coefficient,
                                                           SmallVector<Expr, 8>& factors);

}  // namespace derive::simplify
