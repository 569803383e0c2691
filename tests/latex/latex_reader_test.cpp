// The LaTeX reader: what each construct is read as, where it has no value,
// and the texts it must refuse, derive's own wrong outputs among them.

#include "latex_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace latex_check {
namespace {

// What one row asks of the reader. The kinds cannot be told apart by the value alone, because a
// reading that is unreadable, unknown or undefined carries NaN in each case; the flags of
// LatexReading decide between them.
struct Expected {
  // kUndefined is a formula that was read but has no finite value at this x, kUnknown one that
  // names a constant without a value, kUnreadable one the parser refused.
  enum class Kind { kValue, kUndefined, kUnknown, kUnreadable };
  // Defaults to kValue, which lets Is() set the number alone.
  Kind kind = Kind::kValue;
  // Compared for kValue only; the other kinds leave it at 0 and it is not looked at.
  double value = 0.0;
};

// For example \frac{1}{x - 1} at 1: the division gives infinity, Defined turns that into NaN, and
// the text still counts as readable.
constexpr Expected kUndefined{.kind = Expected::Kind::kUndefined};
// A capital letter or a \mathrm name leads here: the parser goes on to the end, so a fault later
// in the text would still make it unreadable instead.
constexpr Expected kUnknown{.kind = Expected::Kind::kUnknown};
constexpr Expected kUnreadable{.kind = Expected::Kind::kUnreadable};
// The expected number is worked out with the C++ math functions, not by reading a second formula.
Expected Is(double value) { return {.value = value}; }

// One row of the table, filled by position: text, x, expectation. The view points at a string
// literal, so it stays valid for the whole run.
struct Case {
  std::string_view latex;
  // Where the formula has no x, or is refused, the number has no effect on the outcome.
  double x;
  Expected expected;
};

// Squares by multiplication, so these expectations do not rest on the std::pow that the reader
// itself uses for powers.
double Sq(double u) { return u * u; }

// Each row gets a parser of its own and the checks are EXPECTs, so rows do not affect one another
// and one run reports every row that fails. In many rows x is picked so that rival readings give
// different numbers: at 1.5, '\sin x^{2}' is sin(2.25), about 0.778, while '\sin^{2} x' is about
// 0.995.
TEST(LatexReader, ReadsTheFormulaAsPeopleReadIt) {
  const double e = std::numbers::e;
  // Needed for arccotan, tested at -0.7 because the sign shows the branch: pi/2 + atan(0.7) is
  // about 2.18, whereas atan(1/x) would give about -0.96.
  const double pi = std::numbers::pi;
  // This and a below must equal what numeric_check::ConstantValue returns for the same letters,
  // since the reader takes its values from there; a change on one side alone breaks the rows that
  // use them, such as 'a k', expected to be 0.585.
  const double k = 0.45;  // the numeric check's constants
  const double a = 1.3;
  // The range-for keeps the temporary vector alive until the loop ends. Among the last rows,
  // joined digits change the result: in '2 2 \sqrt{..}' at 1.5 the root is 1.5 and the denominator
  // 22 * 1.5 = 33, giving 1/11, where a product of 2 and 2 would give 1/2.
  for (const Case& c : std::vector<Case>{
           // numbers; TeX drops spaces, so digits apart are one number
           {"2", 0, Is(2)},
           {"12.25", 0, Is(12.25)},
           {"1 2", 0, Is(12)},
           {"1 2 . 5", 0, Is(12.5)},
           {"2 2^{x}", 1, Is(22)},
           {".5", 0, kUnreadable},
           {"2.", 0, kUnreadable},
           {"1.2.3", 0, kUnreadable},
           // letters and named constants
           {"x", 0.3, Is(0.3)},
           {"e", 0, Is(e)},
           {"a k", 0, Is(a * k)},
           {"E", 0, kUnknown},
           {"2 \\mathrm{ab} x", 1, kUnknown},
           {"\\mathrm{ab}^{2}", 1, kUnknown},
           {"\\mathrm{}", 0, kUnreadable},
           {"\\mathrm{a1}", 0, kUnreadable},
           // sums: a sign is unary only at the front
           {"2 -1 -x", 0.25, Is(0.75)},
           {"-x^{2}", 3, Is(-9)},
           {"-2 x + 3", 1, Is(1)},
           {"+x", 2, Is(2)},
           {"\\left(-x\\right)^{2}", 3, Is(9)},
           {"x --1", 1, kUnreadable},
           {"x +-1", 1, kUnreadable},
           {"x -+1", 1, kUnreadable},
           {"x ++1", 1, kUnreadable},
           {"--x", 1, kUnreadable},
           {"2 \\cdot -x", 1, kUnreadable},
           {"x -", 1, kUnreadable},
           {"", 1, kUnreadable},
           // products: side by side or with \cdot, tighter than a sum
           {"2 x \\sin x", 0.5, Is(std::sin(0.5))},
           {"x\\left(-\\sin x\\right)", 0.5, Is(-0.5 * std::sin(0.5))},
           {"3\\cdot2 x", 2, Is(12)},
           {"x \\frac{1}{2}", 3, Is(1.5)},
           {"2 \\frac{x}{2}", 3, Is(3)},
           {"2 \\cdot \\frac{1}{2}", 0, Is(1)},
           {"2 \\frac{1}{2}", 0, kUnreadable},  // a mixed number to many
           {"\\cdot x", 1, kUnreadable},
           {"x \\cdot", 1, kUnreadable},
           {"x \\cdot \\cdot 2", 1, kUnreadable},
           {"x * 2", 1, kUnreadable},
           // fractions, roots, groups, absolute values
           {"\\frac{-1}{x}", 4, Is(-0.25)},
           {"\\frac{1}{x - 1}", 1, kUndefined},
           {"\\frac{1}{x}^{2}", 2, kUnreadable},
           {"\\frac12", 0, kUnreadable},
           {"\\frac{1}", 0, kUnreadable},
           {"\\frac{}{2}", 0, kUnreadable},
           {"\\sqrt{x}", 4, Is(2)},
           {"\\sqrt{x}", -1, kUndefined},
           {"\\sqrt{x}^{3}", 4, Is(8)},
           {"\\sqrt{x}\\sqrt{x}", 3, Is(3)},
           {"\\sqrt[3]{x}", 8, kUnreadable},
           {"\\left(x + 1\\right)^{2}", 2, Is(9)},
           {"\\left|x\\right|", -2, Is(2)},
           {"\\left|\\left|x\\right| - 2\\right|^{3}", -0.5, Is(3.375)},
           {"\\left(x\\right|", 1, kUnreadable},
           {"\\left(x", 1, kUnreadable},
           {"x\\right)", 1, kUnreadable},
           {"\\left(\\right)", 1, kUnreadable},
           {"(x + 1)", 1, kUnreadable},
           {"\\left[x\\right]", 1, kUnreadable},
           {"|x|", 1, kUnreadable},
           // powers, always braced, one to a base
           {"x^{-2}", 2, Is(0.25)},
           {"e^{-x}", 1, Is(1 / e)},
           {"x^{3}", -2, Is(-8)},
           {"x^{\\frac{1}{3}}", -8, kUndefined},
           {"0^{-1}", 0, kUndefined},
           {"e^{e^{x}}", 7, kUndefined},  // overflows
           {"x^2", 2, kUnreadable},
           {"x^{2}^{3}", 2, kUnreadable},
           {"x^{}", 2, kUnreadable},
           {"x_{1}", 2, kUnreadable},
           // functions: a \left(..\right) argument or one bare token
           {"\\sin x \\cos x", 0.5, Is(std::sin(0.5) * std::cos(0.5))},
           {"\\ln 2 \\cdot 2^{x}", 3, Is(8 * std::log(2))},
           {"\\sin 2 x", 1.5, Is(std::sin(2) * 1.5)},
           {"\\sin x^{2}", 1.5, Is(std::sin(2.25))},
           {"\\sin^{2} x", 1.5, Is(Sq(std::sin(1.5)))},
           {"\\cos^{3}\\left(2 x\\right)", 0.4, Is(std::pow(std::cos(0.8), 3))},
           {"\\sin\\left(x\\right)^{2}", 1.5, Is(Sq(std::sin(1.5)))},
           {"\\ln \\mathrm{ab}", 1, kUnknown},
           {"0 \\ln x", -1, kUndefined},  // nothing built on an undefined part has a value
           {"\\ln\\left(x\\right)", 0, kUndefined},
           {"\\arcsin x", 2, kUndefined},
           {"\\operatorname{arccosh} x", 0.5, kUndefined},
           {"\\cot x", 0, kUndefined},
           {"\\sin", 1, kUnreadable},
           {"\\sinx", 1, kUnreadable},
           {"\\sin -x", 1, kUnreadable},
           {"\\sin \\cos x", 1, kUnreadable},
           {"\\sin \\frac{x}{2}", 1, kUnreadable},
           {"\\ln\\left|x\\right|", 1, kUnreadable},
           {"\\sin^{-1} x", 0.5, kUnreadable},  // the inverse sine to many
           {"\\sin^{2}\\left(x\\right)^{2}", 1, kUnreadable},
           {"\\sin x^{2}^{3}", 1, kUnreadable},
           {"\\operatorname{foo} x", 1, kUnreadable},
           {"\\exp x", 1, kUnreadable},
           {"\\pi", 1, kUnreadable},
           // every function, at a point of its domain
           {"\\sin x", 0.7, Is(std::sin(0.7))},
           {"\\cos x", 0.7, Is(std::cos(0.7))},
           {"\\tan x", 0.7, Is(std::tan(0.7))},
           {"\\cot x", 0.7, Is(1 / std::tan(0.7))},
           {"\\sec x", 0.7, Is(1 / std::cos(0.7))},
           {"\\csc x", 0.7, Is(1 / std::sin(0.7))},
           {"\\sinh x", 0.7, Is(std::sinh(0.7))},
           {"\\cosh x", 0.7, Is(std::cosh(0.7))},
           {"\\tanh x", 0.7, Is(std::tanh(0.7))},
           {"\\coth x", 0.7, Is(1 / std::tanh(0.7))},
           {"\\arcsin x", 0.7, Is(std::asin(0.7))},
           {"\\arccos x", 0.7, Is(std::acos(0.7))},
           {"\\arctan x", 0.7, Is(std::atan(0.7))},
           {"\\ln x", 0.7, Is(std::log(0.7))},
           {"\\operatorname{sech} x", 0.7, Is(1 / std::cosh(0.7))},
           {"\\operatorname{cosech} x", 0.7, Is(1 / std::sinh(0.7))},
           {"\\operatorname{arccotan} x", -0.7, Is(pi / 2 + std::atan(0.7))},
           {"\\operatorname{arcsec} x", 1.7, Is(std::acos(1 / 1.7))},
           {"\\operatorname{arccosec} x", 1.7, Is(std::asin(1 / 1.7))},
           {"\\operatorname{arcsinh} x", 0.7, Is(std::asinh(0.7))},
           {"\\operatorname{arccosh} x", 1.7, Is(std::acosh(1.7))},
           {"\\operatorname{arctanh} x", 0.7, Is(std::atanh(0.7))},
           {"\\operatorname{arccotanh} x", 1.7, Is(std::atanh(1 / 1.7))},
           {"\\operatorname{arcsech} x", 0.7, Is(std::acosh(1 / 0.7))},
           {"\\operatorname{arccosech} x", 0.7, Is(std::asinh(1 / 0.7))},
           // LaTeX that derive wrote, read as it is typeset: the derivative of x*cos(x)
           {"\\cos\\left(x\\right) + x -\\sin\\left(x\\right)", 1,
            Is(std::cos(1) + 1 - std::sin(1))},
           // ... cos(x^2-1)*cos(x)
           {"\\cos\\left(x\\right) -2 \\sin\\left(x^{2} - 1\\right) x "
            "+ \\cos\\left(x^{2} - 1\\right) -\\sin\\left(x\\right)",
            1.5, Is(std::cos(1.5) - 3 * std::sin(1.25) + std::cos(1.25) - std::sin(1.5))},
           // ... k/2^(4*x-2): 0 2^{..} is 02^{..}
           {"\\frac{0 2^{4 x - 2} - 4 k 2^{4 x - 2} \\ln\\left(2\\right)}"
            "{\\left(2^{4 x - 2}\\right)^{2}}",
            1, Is((4 - 16 * k * std::log(2)) / 16)},
           // ... 1.5/(2*sqrt(1.5*x)): 2 2 is 22
           {"\\frac{3}{2 2 \\sqrt{\\frac{3 x}{2}}}", 1.5, Is(1.0 / 11)},
           // ... ln(5*x^2+2*x)-arccosech(cos(sin(1+x^2))): a sign after a sign
           {"\\frac{1}{5 x^{2} + 2 x} \\left(5 \\cdot 2 x + 2\\right) - -\\frac{-2 "
            "\\sin\\left(\\sin\\left(1 + x^{2}\\right)\\right) \\cos\\left(1 + x^{2}\\right) "
            "x}{\\left|\\cos\\left(\\sin\\left(1 + x^{2}\\right)\\right)\\right| "
            "\\sqrt{\\cos\\left(\\sin\\left(1 + x^{2}\\right)\\right)^{2} + 1}}",
            1, kUnreadable},
       }) {
    const LatexReading reading = ReadLatexAt(c.latex, c.x);
    // Empty when the text was readable; the other kinds print it, so a row refused by mistake says
    // why.
    const std::string_view fault = reading.fault;
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added without its checks.
    switch (c.expected.kind) {
      case Expected::Kind::kUnreadable:
        // If this fails the text was accepted, and the printed value shows which reading it was
        // given.
        EXPECT_FALSE(reading.readable) << c.latex << " reads as " << reading.value;
        // A refusal must also give its reason; Fail keeps the first one, and later faults do not
        // replace it.
        EXPECT_FALSE(reading.fault.empty()) << c.latex;
        break;
      case Expected::Kind::kUnknown:
        // With an empty fault in the message, the text was read but no unknown constant was
        // noticed.
        EXPECT_TRUE(reading.readable && reading.unknown) << c.latex << ": " << fault;
        // An unknown constant must not leak a number, even from inside a function as in '\ln
        // \mathrm{ab}'.
        EXPECT_TRUE(std::isnan(reading.value)) << c.latex;
        break;
      case Expected::Kind::kUndefined:
        // The unknown flag has to be off, or a formula with an unknown constant would pass as
        // undefined, both being NaN.
        EXPECT_TRUE(reading.readable && !reading.unknown) << c.latex << ": " << fault;
        // NaN has to survive the steps that follow it: in '0 \ln x' at -1 the logarithm is
        // undefined and multiplying by 0 does not bring back a 0. Overflow ends here too:
        // e^{e^{x}} at 7 raises e to about 1097, beyond the range of a double.
        EXPECT_TRUE(std::isnan(reading.value)) << c.latex << " reads as " << reading.value;
        break;
      case Expected::Kind::kValue:
        // For a refused text this fails and so does the comparison below, as NaN is near no
        // number.
        EXPECT_TRUE(reading.readable && !reading.unknown) << c.latex << ": " << fault;
        // The margin is absolute near 0 and grows with the expected size: 1e-12 for 0, 1e-11 for
        // -9. Some slack is needed because the expectation may do its operations in another order
        // than the parser and so round differently.
        EXPECT_NEAR(reading.value, c.expected.value, 1e-12 * (1 + std::fabs(c.expected.value)))
            << c.latex << " at " << c.x;
        break;
    }
  }
}

}  // namespace
}  // namespace latex_check
