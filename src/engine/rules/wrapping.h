#pragma once

#include "derive/expr_string.h"
#include "scan/predicates.h"
#include "text/text_utils.h"

namespace derive {

// Before a piece is joined with '*', '/' or a leading '-', it is wrapped in
// parentheses when a top-level '+' or '-' would otherwise split it.
inline void WrapSum(ExprString& t) {
  if (HasTopLevelSum(t)) Parenthesize(t);
}

// Wraps a piece that must stand as one operand beside '*', '/' and '^'.
inline void WrapSumOrProduct(ExprString& t) {
  if (HasTopLevelSum(t) || HasTopLevelProduct(t)) Parenthesize(t);
}

// For a piece already wrapped for a top-level sum: wraps it when it must
// stand as one operand in front of '^' and has a top-level '*', '/' or '^'
// (one of its own would make it the base of its own first power).
inline void WrapProductOrPower(ExprString& t) {
  if (HasTopLevelProduct(t) || HasTopLevelPower(t)) Parenthesize(t);
}

// Wraps a piece written in front of '^'.
inline void WrapBase(ExprString& t) {
  if (HasTopLevelSum(t)) {
    Parenthesize(t);
    return;
  }
  WrapProductOrPower(t);
}

}  // namespace derive
