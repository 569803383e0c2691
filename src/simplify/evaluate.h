#pragma once

#include "expression.h"

namespace derive::simplify {

// The value of an expression at a real x, in double precision.
struct Value {
  enum class Kind : unsigned char {
    kNumber,
    kUndefined,  // some step has no finite real value there (ln(0), 1/0, sqrt(-1))
    kUnknown,    // a constant other than e, which has no value
    kOverflow,   // a real value too large for a double; `number` is its sign, +-1
  };
  Kind kind = Kind::kNumber;
  double number = 0.0;
};

[[nodiscard]] Value Evaluate(const Expr& e, double x);

}  // namespace derive::simplify
