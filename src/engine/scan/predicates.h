#pragma once

#include <cstdint>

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
// Most texts hold no sign at all: when the budget affords the routine's
// frame, such a text is answered here, without it.
[[nodiscard]] inline bool HasTopLevelSum(Budget& budget, const ExprString& s) {
  if (budget.Affords(cost_model::kPredicate) && !byte_search::HoldsEither(s, '+', '-')) {
    return false;
  }
  return detail::ScanForTopLevelSum(budget, s);
}
namespace detail {
// A predicate's scan from position 1 with room for as many levels of groups
// as a text can hold cannot fail.
inline constexpr Cost kMostScan = cost_model::PredicateScan(ExprString::kCapacity);
// Whether a text of one character, which has no operator before its last,
// is answered without a scan: when the scan could not fail.
[[nodiscard]] inline bool AnsweredWithoutScan(const Budget& budget, const ExprString& s) {
  return s.Length() <= 1 && !budget.Failed() && budget.Affords(kMostScan);
}
[[nodiscard]] bool ScanForTopLevelProduct(Budget& budget, const ExprString& s);
[[nodiscard]] bool ScanForTopLevelPower(Budget& budget, const ExprString& s);
}  // namespace detail
// A '*' or '/'.
[[nodiscard]] inline bool HasTopLevelProduct(Budget& budget, const ExprString& s) {
  return !detail::AnsweredWithoutScan(budget, s) && detail::ScanForTopLevelProduct(budget, s);
}
// A '^': such a text written in front of '^' would be read as the base of
// its own first power.
[[nodiscard]] inline bool HasTopLevelPower(Budget& budget, const ExprString& s) {
  return !detail::AnsweredWithoutScan(budget, s) && detail::ScanForTopLevelPower(budget, s);
}

}  // namespace derive
