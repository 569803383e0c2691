#pragma once

#include <optional>

#include "derive/expr_string.h"
#include "text/resource_guard.h"

namespace derive {

// Reads a number: optional leading spaces and sign, digits with an optional
// point (or a point and digits, or a lone point), an optional exponent part
// ('E' or 'e', optional sign, digits), nothing after. Magnitudes beyond
// about 1.7E38 are no number; those below about 2.9E-39 read as 0.
[[nodiscard]] std::optional<double> ReadNumber(const ExprString& text);

// Turns the exponent n of a power into n-1: "0" marks an exponent of 1, "c"
// an exponent of 0 and the empty text an exponent of 2; any other number is
// decremented and written with four decimals, tidied; a text that is no
// number gets "-1" appended.
void DecrementExponent(Budget& budget, ExprString& s);

}  // namespace derive
