/*
 * Writes an expression tree as LaTeX by recursion on the kind of node. Numbers, products and
 * powers with negative exponents all go through one routine that gathers them into a single
 * fraction with its sign in front, while sums are joined term by term with the minus signs drawn
 * out. Parentheses are added by whatever places a part beside others or under an exponent, not by
 * the part itself. Nodes needed on the way, such as a power with its exponent made positive, are
 * made in the caller's arena; the text returned does not depend on them.
 */
#include "latex.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "written_terms.h"

namespace derive::simplify {

namespace {

// derive's function names and the LaTeX that writes them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kNamedInLatex = {{
    {"sin", "\\sin"},
    {"cos", "\\cos"},
    {"tan", "\\tan"},
    {"cotan", "\\cot"},
    {"sec", "\\sec"},
    {"cosec", "\\csc"},
    {"sinh", "\\sinh"},
    {"cosh", "\\cosh"},
    {"tanh", "\\tanh"},
    {"cotanh", "\\coth"},
    {"arcsin", "\\arcsin"},
    {"arccos", "\\arccos"},
    {"arctan", "\\arctan"},
    {"ln", "\\ln"},
    {"sqrt", "\\sqrt"},
}};

// Names without an entry are set upright by \operatorname: sech becomes \operatorname{sech}.
std::string FunctionName(std::string_view name) {
  for (const auto& [derive, latex] : kNamedInLatex) {
    if (derive == name) return std::string(latex);
  }
  std::string text = "\\operatorname{";
  text += name;
  text += '}';
  return text;
}

bool IsNegativeNumber(const Expr& e) { return IsNumber(e) && e->number.IsNegative(); }

bool IsHalf(const Expr& e) { return IsNumber(e) && e->number.IsHalf(); }

// A power below the line: its exponent is a negative number.
bool GoesBelow(const Expr& factor) {
  // Only a numeric exponent counts: x^(-2) goes below, but x^(-a), whose exponent is not a number
  // node, stays above.
  return factor->kind == Kind::kPower && IsNegativeNumber(factor->operands[1]);
}

std::string Grouped(Arena& arena, const Expr& e) {
  // What can carry an exponent without parentheses. A negative number cannot, since -2^{2} reads
  // as -(2^2), nor can a fraction; a power of 1/2 can, as it is printed as a root that encloses
  // its base.
  const bool atom = e->kind == Kind::kSymbol || e->kind == Kind::kFunction ||
                    (IsNumber(e) && e->number.IsInteger() && !e->number.IsNegative()) ||
                    (e->kind == Kind::kPower && IsHalf(e->operands[1]));
  return atom ? Latex(arena, e) : "\\left(" + Latex(arena, e) + "\\right)";
}

std::string Power(Arena& arena, const Expr& base, const Expr& exponent) {
  if (IsHalf(exponent)) return "\\sqrt{" + Latex(arena, base) + "}";
  if (IsNumber(exponent, 1)) return Grouped(arena, base);
  return Grouped(arena, base) + "^{" + Latex(arena, exponent) + "}";
}

std::string Factor(Arena& arena, const Expr& factor) {
  if (factor->kind == Kind::kSum) return "\\left(" + Latex(arena, factor) + "\\right)";
  // Straight to Power, not through Latex, which would hand a negative exponent back to Product;
  // such a power can still arrive here when its exponent could not be negated.
  if (factor->kind == Kind::kPower) return Power(arena, factor->operands[0], factor->operands[1]);
  return Latex(arena, factor);
}

// Factors side by side; a number next to a number gets a \cdot.
std::string SideBySide(const std::vector<std::string>& pieces, const std::vector<bool>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Only the piece on the right is tested, which is enough because the numbers come first: 2, 3
    // and x give "2 \cdot 3 x".
    if (i > 0) text += numbers[i] ? " \\cdot " : " ";
    text += pieces[i];
  }
  return text;
}

// A product as one fraction: numbers' numerators and the factors above,
// their denominators and the powers with negative exponents below. A
// single factor on either side of the bar needs no parentheses.
std::string Product(Arena& arena, std::span<const Expr> factors) {
  // For example 3/2 * x * (x+1)^(-1) puts 3 and x above, 2 and x+1 below, and gives \frac{3 x}{2
  // \left(x + 1\right)}.
  bool negative = false;
  std::vector<std::string> aboveNumbers;
  std::vector<std::string> belowNumbers;
  std::vector<Expr> above;
  std::vector<Expr> below;  // the powers, with their exponents made positive
  for (const Expr& factor : factors) {
    if (IsNumber(factor)) {
      const Rational& r = factor->number;
      const std::int64_t p = r.Numerator();
      // The sign is kept apart from the magnitudes, so that two negative numbers cancel and one
      // minus at most stands before the whole.
      if (p < 0) negative = !negative;
      const std::int64_t magnitude = p < 0 ? -p : p;
      // A 1 is left out here; side puts it back if nothing else stands there.
      if (magnitude != 1) aboveNumbers.push_back(std::to_string(magnitude));
      if (r.Denominator() != 1) belowNumbers.push_back(std::to_string(r.Denominator()));
      continue;
    }
    // Negated may give nothing; the power then stays above with its negative exponent.
    const std::optional<Rational> positive =
        GoesBelow(factor) ? factor->operands[1]->number.Negated() : std::nullopt;
    if (positive) {
      // x^(-1) leaves the bare x below, x^(-2) leaves x^2, and x^(-1/2) leaves x^(1/2), printed as
      // a root.
      below.push_back(positive->IsOne()
                          ? factor->operands[0]
                          : MakePower(arena, factor->operands[0], MakeNumber(arena, *positive)));
    } else {
      above.push_back(factor);
    }
  }
  const auto side = [&arena](const std::vector<std::string>& numbers, const std::vector<Expr>& rest,
                             bool barBeside) {
    // The bar groups a lone sum, as in \frac{1}{x + 1}. Without a bar it needs its parentheses:
    // -1*(x+1) must be -\left(x + 1\right), or the minus would reach only the x.
    if (barBeside && numbers.empty() && rest.size() == 1) return Latex(arena, rest.front());
    std::vector<std::string> pieces = numbers;
    std::vector<bool> isNumber(numbers.size(), true);
    for (const Expr& factor : rest) {
      pieces.push_back(Factor(arena, factor));
      isNumber.push_back(false);
    }
    return pieces.empty() ? std::string("1") : SideBySide(pieces, isNumber);
  };
  const bool fraction = !below.empty() || !belowNumbers.empty();
  std::string text = negative ? "-" : "";
  if (!fraction) return text + side(aboveNumbers, above, false);
  return text + "\\frac{" + side(aboveNumbers, above, true) + "}{" +
         side(belowNumbers, below, true) + "}";
}

}  // namespace

std::string Latex(Arena& arena, const Expr& e) {
  switch (e->kind) {
    case Kind::kNumber:
      // As a product of one factor, -3/2 gets its sign before the bar: -\frac{3}{2}.
      return Product(arena, {&e, 1});
    case Kind::kSymbol:
      return std::string(e->name);
    case Kind::kFunction:
      if (e->name == "abs") return "\\left|" + Latex(arena, e->operands[0]) + "\\right|";
      if (e->name == "sqrt") return "\\sqrt{" + Latex(arena, e->operands[0]) + "}";
      return FunctionName(e->name) + "\\left(" + Latex(arena, e->operands[0]) + "\\right)";
    case Kind::kPower:
      if (GoesBelow(e)) return Product(arena, {&e, 1});
      return Power(arena, e->operands[0], e->operands[1]);
    case Kind::kProduct:
      return Product(arena, e->operands);
    case Kind::kSum: {
      const SmallVector<Expr, 8> terms = TermsAsWritten(arena, e);
      // The first term keeps its own sign; there must be at least one term.
      std::string text = Latex(arena, terms.front());
      for (std::size_t i = 1; i < terms.size(); ++i) {
        const Expr& term = terms[i];
        const bool negative = IsNegativeTerm(term);
        text += negative ? " - " : " + ";
        // The minus is already written as the operator, so the term is negated to keep it from
        // appearing twice.
        const Expr written = negative ? Negated(arena, term) : term;
        // A term that is itself a sum needs parentheses, above all after a minus, which must apply
        // to all of it.
        text += written->kind == Kind::kSum ? "\\left(" + Latex(arena, written) + "\\right)"
                                            : Latex(arena, written);
      }
      return text;
    }
  }
  return {};
}

}  // namespace derive::simplify
