/*
 * Sorts a power by its exponent alone: first a plain number, then a product led by a number.
 */
#include "parts.h"

namespace derive::simplify {

PowerPart PartOf(const Expr& power) {
  const Expr& exponent = power->operands[1];
  if (IsNumber(exponent)) {
    const Rational& n = exponent->number;
    if (!n.IsSmall()) return PowerPart::kAtom;
    if (n.IsInteger() && Magnitude(n.Numerator()) <= kHighestPowerOfSum) {
      return PowerPart::kPowerOfBase;
    }
    // A whole exponent past the bound above fails here too: x^9 is an atom, though x^(9/2) is a
    // power of a root.
    if (!n.IsInteger() && n.Denominator() <= kHighestRoot &&
        Magnitude(n.Numerator()) <= kHighestPowerOfPart) {
      return PowerPart::kPowerOfRoot;
    }
    return PowerPart::kAtom;
  }
  if (exponent->kind == Kind::kProduct && IsNumber(exponent->operands[0]) &&
      exponent->operands[0]->number.IsSmallInteger() &&
      Magnitude(exponent->operands[0]->number.Numerator()) <= kHighestPowerOfPart) {
    return PowerPart::kPowerOfScaled;
  }
  return PowerPart::kAtom;
}

}  // namespace derive::simplify
