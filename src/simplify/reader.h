#pragma once

#include <optional>
#include <string_view>

#include "expression.h"

namespace derive::simplify {

// Reads a derivative as the engine writes it, the way people read it:
// '+' and '-' and then '*' and '/' group from the left, '^' groups from the
// right and binds tighter than a sign ('-x^2' is -(x^2), 'x^-2' is
// x^(-2)), and a function name applies to what directly follows it
// ('sinx^2' is (sin x)^2). Numbers may carry a capital 'E' and an exponent
// ("2.5E-3"); x is the variable, and every other name that is no function
// is a constant. Nothing when the text is not such an expression (an empty
// operand, a name run into x). The nodes are made in `arena`.
//
// The tree keeps the text's arrangement: terms and factors in their order,
// numbers with their written form; no number read is negative, so a sign is
// a product of MinusOne() and what it signs, and a divisor a power to
// MinusOne() (x^-1 is x to the sign of 1).
[[nodiscard]] MaybeExpr Read(Arena& arena, std::string_view text);

}  // namespace derive::simplify
