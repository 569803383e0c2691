/*
 * Runs short expression texts through the evaluator and compares the outcome with values worked
 * out by hand, by the standard library or by the function catalog. Most tests walk a table of rows
 * and print the text when a check fails, so a new case is usually one more row. NaN in a table
 * means that no value is expected, and such rows are tested with std::isnan because NaN equals
 * nothing. Beyond plain values, the tests cover what else a Reading reports: well-formedness,
 * smoothness, angles and the largest magnitude met.
 */
#include "evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/functions.h"

namespace numeric_check {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;
constexpr double kLn2 = std::numbers::ln2;

struct ValueCase {
  std::string_view text;
  double x;
  double expected;  // NaN: undefined at x, though well-formed
};

// The tolerance is relative above 1 and absolute below it: 512 may be off by 5.12e-10, 0.0025 by
// 1e-12. A NaN on either side makes the comparison false, so a value that is unexpectedly
// undefined fails.
bool Near(double actual, double expected) {
  return std::fabs(actual - expected) <= 1e-12 * std::fmax(1.0, std::fabs(expected));
}

// Some rows hinge on a single rule. '2^-x^2' at 1 reads the exponent as -(1^2), giving 0.5.
// 'sqrt(x)^0' at -1 stays undefined although pow(NaN, 0) is 1, and 'sech(x)' at 1000 is undefined
// because cosh overflows before its reciprocal is taken.
TEST(NumericEvaluator, ReadsTextsAsPeopleDo) {
  const ValueCase cases[] = {
      // precedence and associativity
      {"1+2*3", 0, 7},
      {"8-4-2", 0, 2},
      {"8/4/2", 0, 1},
      {"8/4*2", 0, 4},
      {"2*3^2", 0, 18},
      {"2^3^2", 0, 512},
      {"(2^3)^2", 0, 64},
      {"x^2/2", 4, 8},
      {"1/2/(1+(x/2)^2)", 2, 0.25},
      // signs: leading, after an operator, and below '^'
      {"-x^2", 3, -9},
      {"(-x)^2", 3, 9},
      {"-x*2+1", 3, -5},
      {"x*-2", 3, -6},
      {"x^-2", 2, 0.25},
      {"2/-x", 4, -0.5},
      {"2^-x^2", 1, 0.5},
      {"x--2", 1, 3},
      {"+x", 5, 5},
      // numbers, e and the constant letters
      {"2.5E-3", 0, 0.0025},
      {"1E2*x", 2, 200},
      {"4E+1", 0, 40},
      {".5", 0, 0.5},
      {"3.", 0, 3},
      {"e", 0, std::numbers::e},
      {"e^x", 2, std::exp(2.0)},
      {"a", 0, 1.3},
      {"b*c", 0, 0.7 * 2.1},
      {"n", 0, 2.5},
      // a function applies to the primary that follows it
      {"sinx^2", 1, std::sin(1.0) * std::sin(1.0)},
      {"sin(x)^2", 1, std::sin(1.0) * std::sin(1.0)},
      {"sin(x^2)", 2, std::sin(4.0)},
      {"sinx*2", 1, 2 * std::sin(1.0)},
      {"lnlnx", 5, std::log(std::log(5.0))},
      {"(ln(x)+x*1/x)*e^(x*ln(x))", 2, (kLn2 + 1) * 4},
      // each name, longest first, with its meaning
      {"sinx", kPi / 6, 0.5},
      {"cosx", kPi / 3, 0.5},
      {"tanx", kPi / 4, 1},
      {"cotanx", kPi / 4, 1},
      {"secx", kPi / 3, 2},
      {"cosecx", kPi / 6, 2},
      {"sinhx", kLn2, 0.75},
      {"coshx", kLn2, 1.25},
      {"tanhx", kLn2, 0.6},
      {"cotanhx", kLn2, 5.0 / 3},
      {"sechx", kLn2, 0.8},
      {"cosechx", kLn2, 4.0 / 3},
      {"arcsinx", 0.5, kPi / 6},
      {"arccosx", 0.5, kPi / 3},
      {"arctanx", 1, kPi / 4},
      {"arccotanx", 1, kPi / 4},
      {"arccotanx", -1, 3 * kPi / 4},
      {"arcsecx", 2, kPi / 3},
      {"arccosecx", 2, kPi / 6},
      {"arcsinhx", 0.75, kLn2},
      {"arccoshx", 1.25, kLn2},
      {"arctanhx", 0.6, kLn2},
      {"arccotanhx", 5.0 / 3, kLn2},
      {"arcsechx", 0.8, kLn2},
      {"arccosechx", 4.0 / 3, kLn2},
      {"sqrtx", 2.25, 1.5},
      {"absx", -2, 2},
      {"lnx", std::numbers::e, 1},
      // well-formed but undefined
      {"sqrt(x)", -1, kNaN},
      {"ln(x)", 0, kNaN},
      {"ln(x)", -1, kNaN},
      {"arcsin(x)", 2, kNaN},
      {"arccosh(x)", 0.5, kNaN},
      {"arcsech(x)", -0.5, kNaN},
      {"1/x", 0, kNaN},
      {"x^0.5", -4, kNaN},
      {"arctan(1/x)", 0, kNaN},
      {"arctanh(x)", 1, kNaN},
      {"sech(x)", 1000, kNaN},
      {"1/e^(x^2)", 30, kNaN},
      {"sqrt(x)^0", -1, kNaN},
  };
  for (const ValueCase& c : cases) {
    const Reading reading = Read(c.text, c.x);
    // Required of the NaN rows too: a text that failed to parse also reads as NaN and would
    // otherwise pass for an undefined one.
    EXPECT_TRUE(reading.wellFormed) << c.text;
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(reading.value))
          << c.text << " at " << c.x << " gave " << reading.value;
    } else {
      EXPECT_PRED2(Near, reading.value, c.expected) << c.text << " at " << c.x;
    }
  }
}

// Many of these begin with a valid piece and fail on what is left over: '2x' and 'xx' because
// nothing is multiplied implicitly, 'x y' because spaces are not skipped, '2E' because an 'E'
// without digits is not part of the number. 'sin-x' fails because a function's argument is a
// primary, which cannot start with a sign.
TEST(NumericEvaluator, MalformedTextHasNoValue) {
  const std::string_view cases[] = {
      "",      "x+",    "(x",    "x)",     "()",     "2x",     "xx", "x(x)", "sin",
      "sin()", "sin x", "sin-x", "foo(x)", "SIN(x)", "x**2",   "x^", "2E",   "2e",
      "E",     ".",     "1..2",  "x y",    "sinh",   "arcsin", "*x", "x@2",
  };
  for (const std::string_view text : cases) {
    const Reading reading = Read(text, 1.5);
    EXPECT_FALSE(reading.wellFormed) << "'" << text << "'";
    EXPECT_TRUE(std::isnan(reading.value)) << "'" << text << "'";
    EXPECT_TRUE(std::isnan(Evaluate(text, 1.5))) << "'" << text << "'";
  }
}

// At x = 2, '1/2/(1+x)' is (1/2)/3 = 1/6 to people and 1/(2/3) = 1.5 to the engine. '8/4*2' is 4
// to both, since the engine splits at '*' first and leaves 8/4 whole.
TEST(NumericEvaluator, EngineGroupingDiffersOnlyInQuotientChains) {
  struct GroupingCase {
    std::string_view text;
    double people;
    double engine;
  };
  const GroupingCase cases[] = {
      {"8/4/2", 1, 4},     {"x/x/x", 0.5, 2},  // at x = 2
      {"8/4*2", 4, 4},     {"2*3/4", 1.5, 1.5},  {"1/2/(1+x)", 1.0 / 6, 1.5},
      {"2^3^2", 512, 512}, {"-x^2+x-1", -3, -3},
  };
  for (const GroupingCase& c : cases) {
    EXPECT_PRED2(Near, Read(c.text, 2, Grouping::kPeople).value, c.people) << c.text;
    EXPECT_PRED2(Near, Read(c.text, 2, Grouping::kEngine).value, c.engine) << c.text;
  }
}

// A zero base counts against smoothness only when the exponent is not a whole number of at least
// 1: '(x-1)^2' at 1 stays smooth, while 'x^x' at 0 has the value 1 but is not smooth.
TEST(NumericEvaluator, MarksStepsWithoutDerivative) {
  struct SmoothCase {
    std::string_view text;
    double x;
    bool smooth;
  };
  const SmoothCase cases[] = {
      {"sqrt(x)", 0, false},    {"sqrt(x)", 1, true},        {"abs(x-1)", 1, false},
      {"abs(x-1)", 2, true},    {"arcsin(x)", 1, false},     {"arccos(x)", -1, false},
      {"arcsin(x)", 0.5, true}, {"arcsec(x)", -1, false},    {"arccosec(x)", 1, false},
      {"arccosh(x)", 1, false}, {"arcsech(x)", 1, false},    {"arcsech(x)", 0.5, true},
      {"(x-1)^0.5", 1, false},  {"(x-1)^-2", 2, true},       {"(x-1)^2", 1, true},
      {"x^x", 0, false},        {"sin(x)*tanh(x)", 0, true},
  };
  for (const SmoothCase& c : cases) {
    const Reading reading = Read(c.text, c.x);
    EXPECT_FALSE(std::isnan(reading.value)) << c.text << " at " << c.x;
    EXPECT_EQ(reading.smooth, c.smooth) << c.text << " at " << c.x;
  }
}

TEST(NumericEvaluator, StepsBeyondTheNormalRange) {
  struct RangeCase {
    std::string_view text;
    double x;
    double carried;  // the value with IEEE infinities and underflow carried on
  };
  const RangeCase cases[] = {
      {"1/e^(x^2)", 30, 0},          // e^900 overflows
      {"sech(x)", 1000, 0},          // so does cosh(1000)
      {"e^-x*e^-x", 400, 0},         // 1E-174 squared underflows to 0
      {"(e^-x)^1.5", 500, 0},        // and so does this power
      {"e^-x*1E300", 740, 4.2e-22},  // e^-740 is subnormal
      {"1/x", 0, kNaN},              // infinite at the end either way
      {"x/x", 0, kNaN},
  };
  for (const RangeCase& c : cases) {
    EXPECT_TRUE(std::isnan(Evaluate(c.text, c.x))) << c.text;
    const Reading carried = Read(c.text, c.x, Grouping::kPeople, Infinities::kCarried);
    EXPECT_TRUE(carried.wellFormed) << c.text;
    if (std::isnan(c.carried)) {
      EXPECT_TRUE(std::isnan(carried.value)) << c.text;
    } else {
      // Near would accept anything within 1e-12 of these tiny numbers, even 0 in place of 4.2e-22.
      // The bound still leaves room for the few digits that a subnormal e^-740 keeps.
      EXPECT_NEAR(carried.value, c.carried, 1e-22) << c.text;
    }
  }
}

// sinh adds no angle because it is not periodic, but its value at 3, about 10.02, exceeds the 9
// from x^2 and so is the largest.
TEST(NumericEvaluator, RecordsAnglesAndLargestValue) {
  const Reading reading = Read("sin(x^2)+cos(2*x)/tan(x)+sec(x)*cotanx-cosec(1)+sinh(x)", 3);
  EXPECT_EQ(reading.angles, (std::vector<double>{9, 6, 3, 3, 3, 1}));
  EXPECT_DOUBLE_EQ(reading.largest, std::sinh(3.0));
  EXPECT_TRUE(Read("x^2+arctan(x)", 3).angles.empty());
}

TEST(NumericEvaluator, PerturbationShowsHowRoundingIsAmplified) {
  // The greatest relative shift over three sign patterns, in units of the 1e-12 applied to each
  // step. About 1 means that rounding passes through unamplified; several patterns are tried
  // because the shifts of one may happen to cancel. The text needs a nonzero value at x, as the
  // shift is divided by it.
  const auto amplification = [](std::string_view text, double x) {
    const double value = Evaluate(text, x);
    double moved = 0.0;
    for (const std::uint64_t pattern : {0, 1, 2}) {
      moved = std::fmax(moved, std::fabs(EvaluatePerturbed(text, x, 1e-12, pattern) - value));
    }
    return moved / std::fabs(value) / 1e-12;
  };
  EXPECT_EQ(EvaluatePerturbed("x*2", 1.5, 0.0), 3.0);
  EXPECT_LT(amplification("sin(x)*x+e^x", 0.7), 10);
  EXPECT_LT(amplification("x^(1+1)", -2), 10) << "a whole exponent stays whole";
  // e^x is about 1 and moves by 1e-12, but the difference from 1 is only 1e-9, so the quotient
  // shifts by about a thousandth: an amplification near 1e9.
  EXPECT_GT(amplification("1/(e^x-1)", 1e-9), 1e5);
  // e^64 is about 6e27, so a relative 1e-12 moves the angle by far more than a full turn and the
  // cosine lands anywhere.
  EXPECT_GT(amplification("cos(e^4^3-x)", 0.5), 1e5);
}

// The model of each function agrees with the catalog's value where both are
// defined, and both are undefined alike: a new function without a model
// row here is named.
TEST(NumericEvaluator, ModelsEveryFunctionOfTheCatalog) {
  for (const derive::catalog::Function& function : derive::catalog::kFunctions) {
    const std::string call = std::string(function.name) + "(x)";
    // Well-formedness does not depend on the value, so 0.5 serves even for arcsec, which is
    // undefined there.
    ASSERT_TRUE(Read(call, 0.5).wellFormed) << function.name << " has no model in the evaluator";
    // Points on both sides of 0 and of |x| = 1, so that functions with a limited domain, such as
    // ln, arcsin and arccosh, are compared outside it as well as inside.
    for (const double x : {-2.5, -0.7, 0.3, 0.5, 1.7, 2.5}) {
      const double expected = function.value.inDouble(x);
      const double actual = Evaluate(call, x);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << function.name << " at " << x;
      } else {
        EXPECT_TRUE(Near(actual, expected)) << function.name << " at " << x << ": " << actual;
      }
    }
  }
}

TEST(NumericEvaluator, ConstantLettersAreFixed) {
  EXPECT_EQ(ConstantValue('a'), 1.3);
  EXPECT_EQ(ConstantValue('k'), 0.45);
  EXPECT_TRUE(std::isnan(ConstantValue('x')));
  EXPECT_TRUE(std::isnan(ConstantValue('e')));
  EXPECT_TRUE(std::isnan(ConstantValue('E')));
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (letter == 'x' || letter == 'e') continue;
    const double value = ConstantValue(letter);
    EXPECT_TRUE(std::isfinite(value) && value > 0) << letter;
    // Exact equality holds because a lone letter is an operand, not a rounded step. The view
    // carries its length, so the single char needs no terminator.
    EXPECT_EQ(Evaluate(std::string_view(&letter, 1), 0), value) << letter;
  }
}

}  // namespace
}  // namespace numeric_check
