#pragma once

#include "derive/expr_string.h"
#include "scan/predicates.h"
#include "text/text_utils.h"

namespace derive {

// Before a piece is joined with '*', '/' or a leading '-', it is wrapped in
// parentheses when a top-level '+' or '-' would otherwise split it.
inline void WrapSum(Budget& budget, ExprString& t) {
  if (HasTopLevelSum(budget, t)) Parenthesize(budget, t);
}

// Wraps a piece that must stand as one operand beside '*', '/' and '^'.
inline void WrapSumOrProduct(Budget& budget, ExprString& t) {
  if (HasTopLevelSum(budget, t) || HasTopLevelProduct(budget, t)) Parenthesize(budget, t);
}

// For a piece already wrapped for a top-level sum: wraps it when it must
// stand as one operand in front of '^' and has a top-level '*', '/' or '^'
// (one of its own would make it the base of its own first power).
inline void WrapProductOrPower(Budget& budget, ExprString& t) {
  if (HasTopLevelProduct(budget, t) || HasTopLevelPower(budget, t)) Parenthesize(budget, t);
}

// Wraps a piece written in front of '^'.
inline void WrapBase(Budget& budget, ExprString& t) {
  if (HasTopLevelSum(budget, t)) {
    Parenthesize(budget, t);
    return;
  }
  WrapProductOrPower(budget, t);
}

}  // namespace derive
