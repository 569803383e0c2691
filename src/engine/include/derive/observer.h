#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "derive/derive.h"

namespace derive {

// What the engine tells an observer of a derivation (Engine::Derive with a
// DerivationObserver): every piece of text it derives, the rule it takes for
// it, the shortcut of that rule it takes once the pieces' derivatives are
// known, and the piece's derivative. The calls nest as the recursion does:
//
//   BeginPiece("x*sin(x)")
//     ApplyRule(kProduct)
//     BeginPiece("x")              EndPiece("1")
//     BeginPiece("sin(x)")
//       ApplyRule(kChainRule, "sin", "cos{A}*{D}")
//       BeginPiece("(x)")          EndPiece("1")
//       TakeShortcut(kDerivativeOneLeftOut)
//     EndPiece("cos(x)")
//     TakeShortcut(kFirstDerivativeOne)
//   EndPiece("sin(x)+x*cos(x)")
//
// A rule and its shortcut belong to the innermost piece begun and not yet
// ended. The power rule is told once its exponent is decremented, after the
// piece u; when the derivation fails before that, with no decrement
// (Exponent::kNone). Once the derivation has failed, pieces begun after that are not
// told of.

// The rules. The pieces named "follow" are derived next, as pieces of their
// own, in the order given.
enum class Rule : std::uint8_t {
  kConstant,            // the piece holds no x: 0
  kSum,                 // (u+v-w)' = u'+v'-w'; the terms follow
  kProduct,             // (u*v)' = v*u'+u*v'; u and v follow
  kConstantFactor,      // (c*w)' = c*w'; first: c; w follows
  kQuotient,            // (u/v)' = (v*u'-u*v')/v^2; u and v follow
  kConstantPower,       // a power of constants: 0
  kPowerRule,           // (u^n)' = u'*n*u^(n-1); first: n, second: n-1; u comes first
  kNaturalExponential,  // (e^u)' = u'*e^u; u follows
  kGeneralExponential,  // (a^u)' = u'*a^u*ln(a); first: a; u follows
  kRewrite,             // u^v, x on both sides: e^(v*ln(u)), which follows
  kChainRule,           // (f u)' by f's template; first: f, second: the template
  kNoRule,              // no rule knows the piece: its derivative is empty
};

// What the power rule did with its exponent n.
enum class Exponent : std::uint8_t {
  kNone,         // not the power rule, or one that failed before its decrement
  kDecremented,  // a number: n-1 is worked out and written
  kOne,          // n-1 is 0 (n is 1, or within four decimals of it)
  kTwo,          // n-1 is 1, so u^(n-1) is u
  kZero,         // n is 0: the power is a constant
  kSymbol,       // no number: n-1 is written as n with "-1"
};

struct AppliedRule {
  Rule rule;
  std::string_view first;   // as the rule says above
  std::string_view second;  // as the rule says above
  Exponent exponent = Exponent::kNone;
};

// The shortcuts, each given to TakeShortcut as the value of its name in one
// of these enums; which enum depends on the rule of the piece.

// kProduct: which of the derivatives u' and v' are "1" and left out.
enum class ProductShortcut : std::uint8_t {
  kBothDerivativesOne,   // u+v
  kFirstDerivativeOne,   // v+u*v'
  kSecondDerivativeOne,  // v*u'+u
  kNone,                 // v*u'+u*v'
};

// kConstantFactor: whether w' is "1" and the constant stands alone.
enum class ConstantFactorShortcut : std::uint8_t { kDerivativeOne, kNone };

// kQuotient: the first case whose conditions hold, in this order.
enum class QuotientCase : std::uint8_t {
  kZeroDenominator,            // v = 0: 1/0
  kZeroNumerator,              // u = 0: 0/v^2
  kConstantTerms,              // u' = v' = 0: 0/v^2
  kNumeratorOneSlopeOne,       // u = 1, u' = 0, v' = 1: -1/v^2
  kNumeratorOne,               // u = 1, u' = 0: -v'/v^2
  kConstantNumeratorSlopeOne,  // u' = 0, v' = 1: -u/v^2
  kBothDerivativesOne,         // u' = v' = 1: (v-u)/v^2
  kDenominatorOne,             // v = 1, u' = 1, v' = 0: 1/v^2
  kConstantDenominator,        // u' = 1, v' = 0: 1/v
  kDenominatorDerivativeOne,   // v' = 1: (v*u'-u)/v^2
  kNumeratorDerivativeOne,     // u' = 1: (v-u*v')/v^2
  kNone,                       // (v*u'-u*v')/v^2
};

// kPowerRule, kNaturalExponential, kGeneralExponential and kChainRule:
// whether the inner derivative u' is "1" and left out.
enum class InnerShortcut : std::uint8_t { kDerivativeOneLeftOut, kNone };

// Told by an engine as it derives. The calls come from within the
// derivation: an observer must not throw, and must not derive on the same
// engine. It may allocate: the engine's budget is its own.
class DerivationObserver {
 public:
  DerivationObserver() = default;
  virtual ~DerivationObserver() = default;
  DerivationObserver(const DerivationObserver&) = delete;
  DerivationObserver& operator=(const DerivationObserver&) = delete;

  // The engine begins the derivative of `piece`, as the rule above it
  // split it off (enclosing parentheses may remain).
  virtual void BeginPiece(std::string_view piece) = 0;
  virtual void ApplyRule(const AppliedRule& applied) = 0;
  // The shortcut the rule took: the value of its name in the enum above
  // that belongs to the rule.
  virtual void TakeShortcut(std::uint8_t shortcut) = 0;
  // The sum rule dropped the term just derived, with its operator: its
  // derivative is "0".
  virtual void DropTerm() = 0;
  // The piece's derivative; `failure` kNone, or why the derivation failed
  // within the piece (the derivative is then to be ignored).
  virtual void EndPiece(std::string_view derivative, FailureCause failure) = 0;
};

}  // namespace derive
