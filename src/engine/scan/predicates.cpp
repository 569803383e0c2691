#include "scan/predicates.h"

#include "scan/scanners.h"
#include "text/byte_search.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// True when the scan for `op` from position 1 stops before the last
// character.
bool StopsEarly(Budget& budget, char op, const ExprString& s) {
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ScanOperatorStop(budget, op, s.View(), stop);
  return stop < length;
}

}  // namespace

bool ScanForTopLevelSum(Budget& budget, const ExprString& s) {
  const StackCharge charge(budget, stack_charges::kPredicate);
  if (!budget.GuardPasses()) return false;
  if (!byte_search::HoldsEither(s.View(), '+', '-')) return false;
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ScanSumTermStop(budget, s.View(), stop);
  return stop < length;
}

bool HasTopLevelProduct(Budget& budget, const ExprString& s) {
  const StackCharge charge(budget, stack_charges::kPredicate);
  if (!budget.GuardPasses()) return false;
  if (!byte_search::HoldsEither(s.View(), '*', '/')) return false;
  return StopsEarly(budget, '*', s) || StopsEarly(budget, '/', s);
}

bool HasTopLevelPower(Budget& budget, const ExprString& s) {
  const StackCharge charge(budget, stack_charges::kPredicate);
  if (!budget.GuardPasses()) return false;
  if (!byte_search::Holds(s.View(), '^')) return false;
  return StopsEarly(budget, '^', s);
}

}  // namespace derive
