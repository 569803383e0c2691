#pragma once

#include "derive/expr_string.h"

namespace derive {

// Differentiates `expression` with respect to x and returns the derivative as
// infix text, for example "x*sin(x)" -> "sin(x)+x*cos(x)".
//
// `failed` is written on every call. It is true, and the result empty, when
// the expression is the empty text, when the derivation ran short of its
// stack or scratch-text budget (deeply nested input), or when a text of the
// derivation would pass 255 characters. A malformed expression is not a
// failure: it yields whatever the rules produce, possibly the empty text.
//
// Not re-entrant: the engine keeps its failure flag and scratch pool in
// process-wide state, so one derivation runs at a time.
ExprString DeriveExpression(ExprString expression, bool& failed);

}  // namespace derive
