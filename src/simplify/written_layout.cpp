#include <span>

#include "layout.h"
#include "small_vector.h"

// The arrangement of a derivative as the engine wrote it: nothing is
// reordered or folded, so that its LaTeX can be held against its text term
// by term. The makers add only what a reader needs: brackets around a
// factor with a sign after another factor, and signs in a row folded.

namespace derive::simplify {

namespace {

Lay Written(Arena& arena, const Expr& e);

// The reader writes -u as (-1)*u and a divisor v as v^(-1), with the one
// shared -1; no number it reads is negative.
bool IsNegation(const Expr& e) {
  return e->kind == Kind::kProduct && e->operands.size() == 2 && e->operands[0] == MinusOne();
}
bool IsDivisor(const Expr& e) { return e->kind == Kind::kPower && e->operands[1] == MinusOne(); }

Lay NumberWritten(Arena& arena, const Expr& e) {
  if (!e->name.empty()) return LayNumber(arena, e->name);
  const Rational& value = e->number;
  if (value.IsInteger()) return LayMagnitude(arena, value);
  return LayFraction(arena, LayMagnitude(arena, value), LayDenominator(arena, value));
}

// Terms in their order, each with its sign.
Lay SumWritten(Arena& arena, const Expr& e) {
  SmallVector<Lay, 8> terms(arena);
  SmallVector<bool, 8> minus(arena);
  for (const Expr& term : e->operands) {
    const bool negative = IsNegation(term);
    terms.push_back(Written(arena, negative ? term->operands[1] : term));
    minus.push_back(negative);
  }
  return LaySum(arena, terms, minus);
}

// Factors in their order; a factor and the divisors after it are a fraction
// (a/b/c as (a/b)/c, a*b/c as a*(b/c)), as the engine means them.
Lay ProductWritten(Arena& arena, const Expr& e) {
  if (IsNegation(e)) return LayNegative(arena, Written(arena, e->operands[1]));
  SmallVector<Lay, 8> parts(arena);
  for (const Expr& factor : e->operands) {
    if (IsDivisor(factor) && !parts.empty()) {
      parts.back() = LayFraction(arena, parts.back(), Written(arena, factor->operands[0]));
      continue;
    }
    parts.push_back(Written(arena, factor));
  }
  return LayProduct(arena, parts);
}

Lay Written(Arena& arena, const Expr& e) {
  switch (e->kind) {
    case Kind::kNumber:
      return NumberWritten(arena, e);
    case Kind::kSymbol:
      return LayName(arena, e->name);
    case Kind::kFunction:
      return LayApplication(arena, e->name, Written(arena, e->operands[0]));
    case Kind::kPower:
      if (IsDivisor(e))
        return LayFraction(arena, LayWhole(arena, 1), Written(arena, e->operands[0]));
      return LayPower(arena, Written(arena, e->operands[0]), Written(arena, e->operands[1]));
    case Kind::kProduct:
      return ProductWritten(arena, e);
    case Kind::kSum:
      return SumWritten(arena, e);
  }
  return LayWhole(arena, 0);
}

}  // namespace

Lay LayOutAsWritten(Arena& arena, const Expr& read) { return Written(arena, read); }

}  // namespace derive::simplify
