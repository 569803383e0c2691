#include "printer.h"

#include <vector>

#include "written_terms.h"

namespace derive::simplify {

namespace {

// Whether an exponent is negative, so that its power goes below the line.
bool IsNegativeExponent(const Expr& exponent) { return IsNegativeTerm(exponent); }

// An operand that stands as it is in front of '^' or after it: x, a
// constant, a function, a whole number that is not negative.
// u^(1/2), written sqrt(u); a number's stays a power: (2)^(1/2) is 2^(1/2).
bool IsSquareRoot(const Expr& base, const Expr& exponent) {
  return !IsNumber(base) && IsNumber(exponent) && exponent->number == *Rational::Of(1, 2);
}
bool IsSquareRoot(const Expr& e) {
  return e->kind == Kind::kPower && IsSquareRoot(e->operands[0], e->operands[1]);
}

bool IsAtom(const Expr& e) {
  if (e->kind == Kind::kSymbol || e->kind == Kind::kFunction || IsSquareRoot(e)) return true;
  return IsNumber(e) && e->number.IsInteger() && !e->number.IsNegative();
}

// GCC 12 warns falsely about "(" + text + ")", so the text is wrapped in place.
std::string Enclosed(std::string text) {
  text.insert(text.begin(), '(');
  text.push_back(')');
  return text;
}

std::string Grouped(const Expr& e) { return IsAtom(e) ? Print(e) : Enclosed(Print(e)); }

std::string PrintPower(const Expr& base, const Expr& exponent) {
  // u^(1/2) is written as people and the engine write it, sqrt(u).
  if (IsSquareRoot(base, exponent)) {
    std::string text = "sqrt";
    text += Enclosed(Print(base));
    return text;
  }
  std::string text = Grouped(base);
  if (IsNumber(exponent, 1)) return text;
  text += '^';
  text += Grouped(exponent);
  return text;
}

// A factor beside '*' or '/': a sum needs parentheses, nothing else does.
std::string PrintFactor(const Expr& factor) {
  if (factor->kind == Kind::kSum) return Enclosed(Print(factor));
  if (factor->kind == Kind::kPower) return PrintPower(factor->operands[0], factor->operands[1]);
  return Print(factor);
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (!text.empty()) text += '*';
    text += piece;
  }
  return text;
}

// number * factors as one numerator over one denominator.
std::string PrintProduct(const Rational& number, const std::vector<Expr>& factors) {
  std::vector<std::string> above;
  std::vector<std::string> below;
  const std::int64_t p = number.Numerator();
  const std::int64_t q = number.Denominator();
  for (const Expr& factor : factors) {
    if (factor->kind == Kind::kPower && IsNegativeExponent(factor->operands[1])) {
      below.push_back(PrintPower(factor->operands[0], Negated(factor->operands[1])));
    } else {
      above.push_back(PrintFactor(factor));
    }
  }
  const std::int64_t magnitude = p < 0 ? -p : p;
  if (magnitude != 1 || above.empty()) above.insert(above.begin(), std::to_string(magnitude));
  if (q != 1) below.insert(below.begin(), std::to_string(q));
  std::string text = p < 0 ? "-" : "";
  text += Joined(above);
  if (below.empty()) return text;
  text += '/';
  text += below.size() == 1 ? below.front() : Enclosed(Joined(below));
  return text;
}

}  // namespace

std::string Print(const Expr& e) {
  switch (e->kind) {
    case Kind::kNumber:
      return PrintProduct(e->number, {});
    case Kind::kSymbol:
      return e->name;
    case Kind::kFunction:
      return e->name + Enclosed(Print(e->operands[0]));
    case Kind::kPower:
      if (IsNegativeExponent(e->operands[1])) return PrintProduct(Rational(1), {e});
      return PrintPower(e->operands[0], e->operands[1]);
    case Kind::kProduct: {
      const bool numbered = IsNumber(e->operands.front());
      const Rational number = numbered ? e->operands.front()->number : Rational(1);
      return PrintProduct(number, {e->operands.begin() + (numbered ? 1 : 0), e->operands.end()});
    }
    case Kind::kSum: {
      const std::vector<Expr> terms = TermsAsWritten(e);
      std::string text = Print(terms.front());
      for (std::size_t i = 1; i < terms.size(); ++i) {
        const Expr& term = terms[i];
        const bool negative = IsNegativeTerm(term);
        text += negative ? '-' : '+';
        const Expr written = negative ? Negated(term) : term;
        text += written->kind == Kind::kSum ? Enclosed(Print(written)) : Print(written);
      }
      return text;
    }
  }
  return {};
}

}  // namespace derive::simplify
