#include "printer.h"

#include <span>

#include "small_vector.h"
#include "written_terms.h"

namespace derive::simplify {

namespace {

void PrintTo(const Expr& e, std::string& out);

// Whether an exponent is negative, so that its power goes below the line.
bool IsNegativeExponent(const Expr& exponent) { return IsNegativeTerm(exponent); }

// u^(1/2), written sqrt(u); a number's stays a power: (2)^(1/2) is 2^(1/2).
bool IsSquareRoot(const Expr& base, const Expr& exponent) {
  return !IsNumber(base) && IsNumber(exponent) && exponent->number == *Rational::Of(1, 2);
}
bool IsSquareRoot(const Expr& e) {
  return e->kind == Kind::kPower && IsSquareRoot(e->operands[0], e->operands[1]);
}

// An operand that stands as it is in front of '^' or after it: x, a
// constant, a function, a whole number that is not negative.
bool IsAtom(const Expr& e) {
  if (e->kind == Kind::kSymbol || e->kind == Kind::kFunction || IsSquareRoot(e)) return true;
  return IsNumber(e) && e->number.IsInteger() && !e->number.IsNegative();
}

void EnclosedTo(const Expr& e, std::string& out) {
  out += '(';
  PrintTo(e, out);
  out += ')';
}

void GroupedTo(const Expr& e, std::string& out) {
  if (IsAtom(e)) {
    PrintTo(e, out);
  } else {
    EnclosedTo(e, out);
  }
}

void PowerTo(const Expr& base, const Expr& exponent, std::string& out) {
  // u^(1/2) is written as people and the engine write it, sqrt(u).
  if (IsSquareRoot(base, exponent)) {
    out += "sqrt";
    EnclosedTo(base, out);
    return;
  }
  GroupedTo(base, out);
  if (IsNumber(exponent, 1)) return;
  out += '^';
  GroupedTo(exponent, out);
}

// A factor beside '*' or '/': a sum needs parentheses, nothing else does.
void FactorTo(const Expr& factor, std::string& out) {
  if (factor->kind == Kind::kSum) {
    EnclosedTo(factor, out);
  } else if (factor->kind == Kind::kPower) {
    PowerTo(factor->operands[0], factor->operands[1], out);
  } else {
    PrintTo(factor, out);
  }
}

bool GoesBelow(const Expr& factor) {
  return factor->kind == Kind::kPower && IsNegativeExponent(factor->operands[1]);
}

void BelowTo(const Expr& factor, std::string& out) {
  PowerTo(factor->operands[0], Negated(factor->operands[1]), out);
}

// number * factors as one numerator over one denominator.
void ProductTo(const Rational& number, std::span<const Expr> factors, std::string& out) {
  const std::int64_t p = number.Numerator();
  const std::int64_t q = number.Denominator();
  if (p < 0) out += '-';
  const std::int64_t magnitude = p < 0 ? -p : p;
  std::size_t above = 0;
  std::size_t below = q != 1 ? 1 : 0;
  for (const Expr& factor : factors) {
    if (GoesBelow(factor)) {
      ++below;
    } else {
      ++above;
    }
  }
  bool first = true;
  if (magnitude != 1 || above == 0) {
    out += std::to_string(magnitude);
    first = false;
  }
  for (const Expr& factor : factors) {
    if (GoesBelow(factor)) continue;
    if (!first) out += '*';
    first = false;
    FactorTo(factor, out);
  }
  if (below == 0) return;
  out += '/';
  if (below > 1) out += '(';
  first = true;
  if (q != 1) {
    out += std::to_string(q);
    first = false;
  }
  for (const Expr& factor : factors) {
    if (!GoesBelow(factor)) continue;
    if (!first) out += '*';
    first = false;
    BelowTo(factor, out);
  }
  if (below > 1) out += ')';
}

void SumTo(const Expr& e, std::string& out) {
  const SmallVector<Expr, 8> terms = TermsAsWritten(e);
  PrintTo(terms.front(), out);
  for (std::size_t i = 1; i < terms.size(); ++i) {
    const Expr& term = terms[i];
    const bool negative = IsNegativeTerm(term);
    out += negative ? '-' : '+';
    const Expr written = negative ? Negated(term) : term;
    if (written->kind == Kind::kSum) {
      EnclosedTo(written, out);
    } else {
      PrintTo(written, out);
    }
  }
}

void PrintTo(const Expr& e, std::string& out) {
  switch (e->kind) {
    case Kind::kNumber:
      ProductTo(e->number, {}, out);
      return;
    case Kind::kSymbol:
      out += e->name;
      return;
    case Kind::kFunction:
      out += e->name;
      EnclosedTo(e->operands[0], out);
      return;
    case Kind::kPower:
      if (GoesBelow(e)) {
        ProductTo(Rational(1), {&e, 1}, out);
      } else {
        PowerTo(e->operands[0], e->operands[1], out);
      }
      return;
    case Kind::kProduct: {
      const bool numbered = IsNumber(e->operands.front());
      const Rational number = numbered ? e->operands.front()->number : Rational(1);
      ProductTo(number, e->operands.subspan(numbered ? 1 : 0), out);
      return;
    }
    case Kind::kSum:
      SumTo(e, out);
      return;
  }
}

}  // namespace

std::string Print(const Expr& e) {
  std::string text;
  text.reserve(256);
  PrintTo(e, text);
  return text;
}

}  // namespace derive::simplify
