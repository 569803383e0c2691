#pragma once

#include "derive/expr_string.h"
#include "text/byte_search.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

// Whether an operator of a kind stands outside all parentheses and is not
// the last character. They decide where the rules put parentheses. Guarded:
// under a shortage they answer false.

// A '+' or '-' operator; a leading minus counts, a sign after '*', '/' or
// '^' does not.
namespace detail {
// HasTopLevelSum for a text that holds a sign, or when its guard would not
// pass.
[[nodiscard]] bool ScanForTopLevelSum(Budget& budget, const ExprString& s);
}  // namespace detail
// Most texts hold no sign at all: when the guard on entry would pass, such a
// text is answered here, without the routine's frame.
[[nodiscard]] inline bool HasTopLevelSum(Budget& budget, const ExprString& s) {
  if (budget.GuardWouldPass(stack_charges::kPredicate, 0) &&
      !byte_search::HoldsEither(s.View(), '+', '-')) {
    return false;
  }
  return detail::ScanForTopLevelSum(budget, s);
}
// A '*' or '/'.
[[nodiscard]] bool HasTopLevelProduct(Budget& budget, const ExprString& s);
// A '^': such a text written in front of '^' would be read as the base of
// its own first power.
[[nodiscard]] bool HasTopLevelPower(Budget& budget, const ExprString& s);

}  // namespace derive
