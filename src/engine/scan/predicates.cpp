#include "scan/predicates.h"

#include "scan/scanners.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// True when the scan for `op` from position 1 stops before the last
// character.
bool StopsEarly(char op, const ExprString& s) {
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ScanOperatorStop(op, s, stop);
  return stop < length;
}

}  // namespace

bool HasTopLevelSum(const ExprString& s) {
  const StackCharge charge(stack_charges::kPredicate);
  if (!GuardPasses()) return false;
  if (!s.Contains('+') && !s.Contains('-')) return false;
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ScanSumTermStop(s, stop);
  return stop < length;
}

bool HasTopLevelProduct(const ExprString& s) {
  const StackCharge charge(stack_charges::kPredicate);
  if (!GuardPasses()) return false;
  if (!s.Contains('*') && !s.Contains('/')) return false;
  return StopsEarly('*', s) || StopsEarly('/', s);
}

bool HasTopLevelPower(const ExprString& s) {
  const StackCharge charge(stack_charges::kPredicate);
  if (!GuardPasses()) return false;
  if (!s.Contains('^')) return false;
  return StopsEarly('^', s);
}

}  // namespace derive
