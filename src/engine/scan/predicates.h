#pragma once

#include "derive/expr_string.h"
#include "text/resource_guard.h"

namespace derive {

// Whether an operator of a kind stands outside all parentheses and is not
// the last character. They decide where the rules put parentheses. Guarded:
// under a shortage they answer false.

// A '+' or '-' operator; a leading minus counts, a sign after '*', '/' or
// '^' does not.
[[nodiscard]] bool HasTopLevelSum(Budget& budget, const ExprString& s);
// A '*' or '/'.
[[nodiscard]] bool HasTopLevelProduct(Budget& budget, const ExprString& s);
// A '^': such a text written in front of '^' would be read as the base of
// its own first power.
[[nodiscard]] bool HasTopLevelPower(Budget& budget, const ExprString& s);

}  // namespace derive
