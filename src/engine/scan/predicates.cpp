#include "scan/predicates.h"

#include "scan/scanners.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

using PieceScanner = void (*)(const ExprString&, TextPosition, TextPosition&, ExprString&);

// True when `scan` from position 1 stops before the last character.
bool StopsEarly(PieceScanner scan, const ExprString& s) {
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ExprString piece;
  scan(s, 1, stop, piece);
  return stop < length;
}

}  // namespace

bool HasTopLevelSum(const ExprString& s) {
  const StackCharge charge(stack_charges::kPredicate);
  if (!GuardPasses()) return false;
  if (!s.Contains('+') && !s.Contains('-')) return false;
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ExprString term;
  char op = '\0';
  ScanSumTerm(s, 1, stop, term, op);
  return stop < length;
}

bool HasTopLevelProduct(const ExprString& s) {
  const StackCharge charge(stack_charges::kPredicate);
  if (!GuardPasses()) return false;
  if (!s.Contains('*') && !s.Contains('/')) return false;
  const bool product = StopsEarly(ScanProductFactor, s);
  const bool quotient = StopsEarly(ScanQuotient, s);
  return product || quotient;
}

bool HasTopLevelPower(const ExprString& s) {
  const StackCharge charge(stack_charges::kPredicate);
  if (!GuardPasses()) return false;
  if (!s.Contains('^')) return false;
  return StopsEarly(ScanPower, s);
}

}  // namespace derive
