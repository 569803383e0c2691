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

// What the exponent n of a power B^n became, which decides the form of the
// power rule's result.
enum class Decremented : unsigned char {
  kWritten,   // n-1 is the text: B^(n-1)
  kFromOne,   // n-1 is 0 (n is 1, or within four decimals of it): B^0 is 1
  kFromTwo,   // n-1 is 1: B^1 is B
  kFromZero,  // n is 0: the power is a constant
};

// Turns the exponent n of a power into n-1. A number is decremented and
// written with four decimals, tidied; a text that is no number gets "-1"
// appended. The three values that need no text leave it empty.
Decremented DecrementExponent(Budget& budget, ExprString& s);

}  // namespace derive
