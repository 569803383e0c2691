// The simplified form of derivatives: the canonical forms people expect,
// idempotence, and the same value as the derivative the engine wrote.

#include "simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "derive/derive.h"
#include "evaluator.h"
#include "function_rows.h"
#include "generator.h"
#include "normal_form.h"
#include "rational.h"
#include "reader.h"
#include "regroup.h"
#include "trigonometric_products.h"

namespace derive::simplify {
namespace {

std::string Derivative(const std::string& expression) {
  bool failed = false;
  return std::string(DeriveExpression(ExprString(expression), failed).View());
}

// What `derive -s` prints for the expression.
std::string SimplifiedDerivative(const std::string& expression) {
  const std::string derivative = Derivative(expression);
  return Simplified(derivative).value_or("(not simplified) " + derivative);
}

struct Case {
  std::string expression;
  std::string simplified;
};

// Numbers past 64 bits are held exactly where the build has FLINT's, and
// refused where it has not.
constexpr bool kBigNumbers = DERIVE_NORMAL_FORM != 0;

// What a build with big numbers gives, or what one without them gives.
std::optional<std::string> Big(const std::string& text,
                               std::optional<std::string> otherwise = std::nullopt) {
  return kBigNumbers ? std::optional<std::string>(text) : otherwise;
}

std::optional<std::string> TextOf(const std::optional<Rational>& r) {
  if (!r) return std::nullopt;
  return r->Text();
}

TEST(Simplify, GivesTheFormsPeopleWrite) {
  for (const Case& c : std::vector<Case>{
           {"x*x", "2*x"},
           {"5+x-x", "0"},
           {"3*x^2+2*x+1", "6*x+2"},
           {"(x+1)/(x-1)", "-2/(x-1)^2"},
           {"sin(x)*cos(x)", "cos(x)^2-sin(x)^2"},
           {"x^3/x", "2*x"},
           {"x*x*x", "3*x^2"},
           {"(x+1)*(x+2)", "2*x+3"},
           {"a*x^2+b*x+c", "2*a*x+b"},
           {"x^0.5", "1/(2*sqrt(x))"},
           {"x^-1", "-1/x^2"},
           {"x^x", "x^x*(ln(x)+1)"},
           {"x^sin(x)", "x^sin(x)*(cos(x)*ln(x)+sin(x)/x)"},
           {"abs(x)^2*sqrt(x)^4", "4*x^3"},
           {"x^2^3", "8*x^7"},
           {"(2*x)^3", "24*x^2"},
           {"e^(-x)", "-1/e^x"},
           {"2^x", "ln(2)*2^x"},
           {"x^n", "n*x^n/x"},
           {"0.5*x^2", "x"},
           {"1E-3*x", "1/1000"},
           {"sqrt(x^2+1)", "x/sqrt(x^2+1)"},
           {"x/(2*x)", "0"},
           {"x/x/x", "1"},
           // a number goes into a sum factor or out of it, whichever is shorter
           {"(4*x+a*x^3)^3", "(9*a*x^2+12)*(a*x^3+4*x)^2"},
           {"(x/2+1)^3", "3*(x+2)^2/8"},
           {"1/(1-x)", "1/(x-1)^2"},
           {"(x+k)*(2*x+2*k)", "4*x+4*k"},
           {"x*x^k", "k*x^k+x^k"},
           // ... also a sum one of whose terms has a sum factor of its own
           {"(a*(x+1)+x)^3", "3*(a+1)*(x+a*(x+1))^2"},
           // a part written again, as a factor, a base or an argument
           {"(x+1)^2*sin(x+1)", "2*(x+1)*sin(x+1)+(x+1)^2*cos(x+1)"},
           // e^u and e^(-u) as the hyperbolic functions they make
           {"e^x-e^-x", "2*cosh(x)"},
           {"sech(x)", "-tanh(x)/cosh(x)"},
           // powers of powers, and of fractions, merged
           {"sqrt(sqrt(x))", "1/(4*x^(3/4))"},
           {"0.5^x", "-ln(2)/2^x"},
           {"ln(0.5*x)", "1/x"},
           // a quotient spread into terms where they cancel with its denominator
           {"sin(x)/x^2", "cos(x)/x^2-2*sin(x)/x^3"},
           {"x/(x^2+1)", "(1-x^2)/(x^2+1)^2"},
           // abs(v)*sqrt(w) as one root sqrt(v^2*w), where that is shorter
           {"arcsec(x)", "1/sqrt(x^4-x^2)"},
           {"arcsec(sin(x))", "cos(x)/sqrt(sin(x)^4-sin(x)^2)"},
           {"sqrt(x)*abs(x)", "3*abs(x)/(2*sqrt(x))"},
       }) {
    EXPECT_EQ(SimplifiedDerivative(c.expression), c.simplified) << c.expression;
  }
}

// Derivatives brought over one denominator, cancelled, with nested
// fractions cleared, roots of one radicand combined and factors taken out,
// where that is shorter; each row with what a build without the normal
// form prints. The first six are derivatives students check against a
// textbook: derive's answer is no longer than the book's and has its value.
TEST(Simplify, GivesTheNormalFormWhereShorter) {
  struct Row {
    std::string expression;
    std::string normal;
    std::string canonicalOnly;
    std::string textbook;  // empty: no book's answer to hold it against
  };
  for (const Row& row : std::vector<Row>{
           {"(x^2-1)/(x^2+1)", "4*x/(x^2+1)^2", "2*x/(x^2+1)-2*x*(x^2-1)/(x^2+1)^2",
            "4*x/(x^2+1)^2"},
           {"x/sqrt(1-x^2)", "1/(1-x^2)^(3/2)", "(x^2/sqrt(1-x^2)+sqrt(1-x^2))/(1-x^2)",
            "1/(1-x^2)^(3/2)"},
           {"arctan(1/x)", "-1/(x^2+1)", "-1/(x^2*(1/x^2+1))", "-1/(x^2+1)"},
           {"x^2*e^(-x)", "x*(2-x)/e^x", "2*x/e^x-x^2/e^x", "x*(2-x)*e^(-x)"},
           {"x*sqrt(x+1)", "(3*x/2+1)/sqrt(x+1)", "x/(2*sqrt(x+1))+sqrt(x+1)",
            "(3*x+2)/(2*sqrt(x+1))"},
           {"(x+1)^2*(x-1)", "3*x^2+2*x-1", "2*(x-1)*(x+1)+(x+1)^2", "(x+1)*(3*x-1)"},
           {"((x+1)*a+1)^2*3", "6*a*(a*x+a+1)", "6*a*(a*(x+1)+1)", ""},
           {"sin(x^2+1)*cos(x^2+1)", "2*x*(cos(x^2+1)^2-sin(x^2+1)^2)",
            "2*x*cos(x^2+1)^2-2*x*sin(x^2+1)^2", ""},
           {"(2*x^2-b*x)/x^3", "2*(b-x)/x^3", "2*b/x^3-2/x^2", ""},
       }) {
    const std::string simplified = SimplifiedDerivative(row.expression);
    EXPECT_EQ(simplified, kHasNormalForm ? row.normal : row.canonicalOnly) << row.expression;
    if (!kHasNormalForm || row.textbook.empty()) continue;
    EXPECT_LE(simplified.size(), row.textbook.size()) << row.expression;
    for (const double x : {-0.6, 0.3, 0.8}) {
      const Value book = ValueAt(row.textbook, Reading::kDerivative, x);
      const Value printed = ValueAt(simplified, Reading::kDerivative, x);
      ASSERT_EQ(book.kind, Value::Kind::kNumber) << row.textbook << " at " << x;
      ASSERT_EQ(printed.kind, Value::Kind::kNumber) << simplified << " at " << x;
      EXPECT_NEAR(printed.number, book.number, 1e-12 * (1 + std::fabs(book.number)))
          << row.expression << " at " << x;
    }
  }
}

// The derivative of c.expression simplified: the text given (where the
// build has the normal form), its own simplified form, and the derivative's
// value wherever the derivative has one.
void ExpectSimplifiedWithItsValue(const Case& c) {
  const std::string derivative = Derivative(c.expression);
  const std::optional<std::string> simple = Simplified(derivative);
  ASSERT_TRUE(simple.has_value()) << c.expression;
  if (kHasNormalForm) {
    EXPECT_EQ(*simple, c.simplified) << c.expression;
  }
  EXPECT_EQ(Simplified(*simple), simple) << c.expression;
  for (const double x : {-2.3, -0.7, 0.4, 1.3}) {
    const Value want = ValueAt(derivative, Reading::kDerivative, x);
    if (want.kind != Value::Kind::kNumber) continue;
    const Value got = ValueAt(*simple, Reading::kDerivative, x);
    ASSERT_EQ(got.kind, Value::Kind::kNumber) << c.expression << " at " << x;
    EXPECT_NEAR(got.number, want.number, 1e-9 * (1 + std::fabs(want.number)))
        << c.expression << " at " << x << ": " << *simple;
  }
}

// The sines, cosines and tangents of one argument in a product combined,
// and whole numbers taken into the powers and logarithms of numbers, where
// the text is no longer; each text has the derivative's value and is its
// own simplified form. The texts are the normal form's.
TEST(Simplify, CombinesFunctionsOfOneArgumentAndFoldsNumbers) {
  for (const Case& c : std::vector<Case>{
           // the tangent of what a sine and a cosine share
           {"ln(cos(x))", "-tan(x)"},
           {"ln(cosh(x))", "tanh(x)"},
           {"tan(x)*sin(x)", "tan(x)/cos(x)+sin(x)"},
           // a sine and a cosine of equal powers, as the sine of twice the argument
           {"sin(x)^2", "sin(2*x)"},
           {"sinh(x)^2", "sinh(2*x)"},
           {"ln(tan(x))", "2/sin(2*x)"},
           {"sin(x)^3*cos(x)", "3*sin(2*x)^2/4-sin(x)^4"},
           // a tangent's cosine cancelled, defined now where the cosine is 0
           {"1/tan(x)", "-1/sin(x)^2"},
           {"tan(x)*cos(x)^2", "1-2*sin(x)^2"},
           // a cosine over a sine is the cotangent; over a sine's square it stays
           {"ln(sin(x))", "cotan(x)"},
           {"ln(sinh(x))", "cotanh(x)"},
           {"1/sin(x)", "-cos(x)/sin(x)^2"},
           // whole numbers into powers and logarithms of numbers
           {"2^(3*x)", "ln(8)*8^x"},
           {"10^(-3*x)", "-ln(1000)/1000^x"},
           {"3^(x^2)", "ln(9)*x*3^(x^2)"},
           {"x*2^(5*x)", "(ln(32)*x+1)*32^x"},
           {"5^x*5^x", "ln(25)*25^x"},
           {"ln(2)*x^2+ln(2)*x^2", "ln(16)*x"},
           // ... but not where the folded number is longer
           {"10^(4*x)", "4*ln(10)*10^(4*x)"},
           // a logarithm of a root as a multiple of the logarithm, as both need u > 0
           {"sin(ln(sqrt(x^2+1)))", "x*cos(ln(x^2+1)/2)/(x^2+1)"},
           {"cosh(ln(x^1.5))", "3*sinh(3*ln(x)/2)/(2*x)"},
       }) {
    ExpectSimplifiedWithItsValue(c);
  }
}

// A sine, cosine or tangent of an inverse one as the algebraic function it
// is, which then meets the rest of the derivative.
TEST(Simplify, WritesFunctionsOfInversesAsRoots) {
  for (const Case& c : std::vector<Case>{
           {"sin(arccos(x))", "-x/sqrt(1-x^2)"},
           {"tan(arcsin(x))", "1/(1-x^2)^(3/2)"},
           {"cos(arctan(x))", "-x/(x^2+1)^(3/2)"},
           {"cosh(arcsinh(x))", "x/sqrt(x^2+1)"},
           {"sinh(arctanh(x))", "1/(1-x^2)^(3/2)"},
           {"sin(arctan(sqrt(1+x^2)))", "x/(sqrt(x^2+1)*(x^2+2)^(3/2))"},
           // a function of its own inverse is its argument, defined now where
           // the inverse is not
           {"sin(arcsin(x))", "1"},
           {"tanh(arctanh(x))", "1"},
           {"cos(sin(arcsin(x)))", "-sin(x)"},
           // arccosh has no such row
           {"sin(arccosh(x))", "cos(arccosh(x))/sqrt(x^2-1)"},
       }) {
    ExpectSimplifiedWithItsValue(c);
  }
}

// What the powers of a sine s, cosine c, tangent t and cotangent k of one
// argument come to: t as s/c and k as c/s, then s/c as t, c/s as k, s*c as
// sin(2*u)/2, or one function left; c/s^2 is left as it is.
TEST(TrigonometricPowers, CombineAsTheIdentitiesOfSineAndCosine) {
  struct Row {
    TrigonometricPowers given;
    std::optional<TrigonometricPowers> combined;
  };
  using P = TrigonometricPowers;
  for (const Row& row : std::vector<Row>{
           {{1, -1, 0, 0, 0}, P{0, 0, 1, 0, 0}},    // s/c is t
           {{1, -2, 0, 0, 0}, P{0, -1, 1, 0, 0}},   // s/c^2 is t/c
           {{3, -1, 0, 0, 0}, P{2, 0, 1, 0, 0}},    // s^3/c is s^2*t
           {{0, -2, -2, 0, 0}, P{-2, 0, 0, 0, 0}},  // 1/(c^2*t^2) is 1/s^2
           {{0, 1, 1, 0, 0}, P{1, 0, 0, 0, 0}},     // c*t is s
           {{1, 1, 0, 0, 0}, P{0, 0, 0, 0, 1}},     // s*c is sin(2*u)/2
           {{0, -2, -1, 0, 0}, P{0, 0, 0, 0, -1}},  // 1/(c^2*t) is 2/sin(2*u)
           {{1, 0, -1, 0, 0}, P{0, 1, 0, 0, 0}},    // s/t is c
           {{-1, 1, 0, 0, 0}, P{0, 0, 0, 1, 0}},    // c/s is k
           {{0, 0, 1, 1, 0}, P{0, 0, 0, 0, 0}},     // t*k is 1
           {{1, 0, 0, 1, 0}, P{0, 1, 0, 0, 0}},     // s*k is c
           {{-2, 1, 0, 0, 0}, std::nullopt},        // c/s^2 stays
           {{2, 1, 0, 0, 0}, std::nullopt},         // s^2*c stays
       }) {
    const std::optional<P> combined = Combined(row.given);
    ASSERT_EQ(combined.has_value(), row.combined.has_value())
        << row.given.sine << " " << row.given.cosine;
    if (!combined) continue;
    EXPECT_EQ(combined->sine, row.combined->sine);
    EXPECT_EQ(combined->cosine, row.combined->cosine);
    EXPECT_EQ(combined->tangent, row.combined->tangent);
    EXPECT_EQ(combined->cotangent, row.combined->cotangent);
    EXPECT_EQ(combined->doubledSine, row.combined->doubledSine);
  }
}

TEST(Simplify, GivesEveryFunctionOfTwoXInItsSimplestForm) {
  const std::vector<Case> cases = {
      {"arccosech", "-2/sqrt(16*x^4+4*x^2)"},
      {"arccotanh", "2/(1-4*x^2)"},
      {"arccosec", "-2/sqrt(16*x^4-4*x^2)"},
      {"arccotan", "-2/(4*x^2+1)"},
      {"arcsinh", "2/sqrt(4*x^2+1)"},
      {"arccosh", "2/sqrt(4*x^2-1)"},
      {"arctanh", "2/(1-4*x^2)"},
      {"arcsech", "-2/sqrt(4*x^2-16*x^4)"},
      {"arctan", "2/(4*x^2+1)"},
      {"arcsin", "2/sqrt(1-4*x^2)"},
      {"arccos", "-2/sqrt(1-4*x^2)"},
      {"arcsec", "2/sqrt(16*x^4-4*x^2)"},
      {"cosech", "-2*cosh(2*x)/sinh(2*x)^2"},
      {"cotanh", "-2/sinh(2*x)^2"},
      {"cosec", "-2*cosec(2*x)*cotan(2*x)"},
      {"cotan", "-2/sin(2*x)^2"},
      {"sinh", "2*cosh(2*x)"},
      {"cosh", "2*sinh(2*x)"},
      {"tanh", "2/cosh(2*x)^2"},
      {"sech", "-2*tanh(2*x)/cosh(2*x)"},
      {"sqrt", "1/sqrt(2*x)"},
      {"sin", "2*cos(2*x)"},
      {"cos", "-2*sin(2*x)"},
      {"tan", "2/cos(2*x)^2"},
      {"sec", "2*sec(2*x)*tan(2*x)"},
      {"abs", "abs(2*x)/x"},
      {"ln", "1/x"},
  };
  testing::ForEveryFunction(
      cases, [](const Case& c) { return c.expression; },
      [](const catalog::Function& function, const Case& c) {
        EXPECT_EQ(SimplifiedDerivative(c.expression + "(2*x)"), c.simplified) << function.name;
      });
}

TEST(Simplify, ReadsChainsOfQuotientsAsPeopleDo) {
  // The engine writes 1/2/(1+(x/2)^2) for arctan(x/2), meaning (1/2)/(...).
  EXPECT_EQ(Simplified("1/2/(1+(x/2)^2)"), "2/(x^2+4)");
  EXPECT_EQ(Simplified("a/b/c"), "a/(b*c)");
  EXPECT_EQ(Simplified("-x^2"), "-x^2");
  EXPECT_EQ(Simplified("x^-2"), "1/x^2");
  EXPECT_EQ(Simplified("sinx^2"), "sin(x)^2");
  EXPECT_EQ(Simplified("lnlnx"), "ln(ln(x))");
}

TEST(Simplify, LeavesWhatItCannotReadOrHold) {
  for (const std::string text : {"", "1+", "()", "x*", "2x", "1/0", "x^(", "foo(x"}) {
    EXPECT_EQ(Simplified(text), std::nullopt) << text;
  }
  // Numbers too large for the rational type stay as written, as constants;
  // with big numbers only those past every bound of theirs do.
  EXPECT_EQ(Simplified("99999999999999999999*x+x"),
            Big("100000000000000000000*x", "99999999999999999999*x+x"));
  EXPECT_EQ(Simplified("9E99*x"), Big("9" + std::string(99, '0') + "*x", "9E99*x"));
  EXPECT_EQ(Simplified("9E99999*x"), "9E99999*x");
}

TEST(Simplify, RationalsRefuseWhatDoesNotFit) {
  Arena arena;
  const struct {
    std::string text;
    std::optional<std::string> value;
  } decimals[] = {
      {"2.50", "5/2"},
      {".5", "1/2"},
      {"1E-3", "1/1000"},
      {"1E40", Big("1" + std::string(40, '0'))},
      {"1E-41", Big("1/1" + std::string(41, '0'))},
      {"0.12345678901234567890", Big("1234567890123456789/10000000000000000000")},
      {"18446744073709551616.5E-1", Big("36893488147419103233/20")},
      {"0E400", Big("0")},
      {"1E4932", Big("1" + std::string(4932, '0'))},
      {"1E4933", std::nullopt},  // past the bound of the big numbers
      {"1.5.", std::nullopt},
      {"1E", std::nullopt},
  };
  for (const auto& [text, value] : decimals) {
    EXPECT_EQ(TextOf(Rational::FromDecimal(text, arena)), value) << text;
  }
  const struct {
    Rational base;
    std::int64_t exponent;
    std::optional<std::string> power;
  } powers[] = {
      {Rational(-1), 3, "-1"},
      {Rational(0), -1, std::nullopt},
      {Rational(2), 70, Big("1180591620717411303424")},
      {Rational(-3), 41, Big("-36472996377170786403")},
      {*Rational::Of(2, 3), -40, Big("12157665459056928801/1099511627776")},
      {Rational(2), 16384, std::nullopt},  // past the bound
      {Rational(-1), INT64_MIN, "1"},
      {Rational(2), INT64_MIN, std::nullopt},
  };
  for (const auto& [base, exponent, power] : powers) {
    EXPECT_EQ(TextOf(base.ToThe(exponent, arena)), power) << base.Text() << "^" << exponent;
  }
  EXPECT_EQ(TextOf(Rational(INT64_MAX).Plus(Rational(1), arena)), Big("9223372036854775808"));
}

// The arithmetic of big numbers, against texts worked out by hand: each
// result exact, in lowest terms, and held small again once it fits.
TEST(Simplify, BigNumbersAreExact) {
  if (!kBigNumbers) GTEST_SKIP() << "no big numbers in this build";
  Arena arena;
  const auto number = [&](const std::string& text) { return *Rational::FromDecimal(text, arena); };
  const Rational big = number("18446744073709551616");  // 2^64
  const Rational third = *Rational::Of(1, 3);
  const struct {
    Rational a, b;
    std::string sum, product;
  } pairs[] = {
      {big, Rational(1), "18446744073709551617", "18446744073709551616"},
      {big, *big.Negated(arena), "0", "-340282366920938463463374607431768211456"},
      {big, third, "55340232221128654849/3", "18446744073709551616/3"},
      {big, *Rational::Of(-1, 2), "36893488147419103231/2", "-9223372036854775808"},
      {*big.Reciprocal(arena), big, "340282366920938463463374607431768211457/18446744073709551616",
       "1"},
      {Rational(INT64_MIN), Rational(INT64_MIN), "-18446744073709551616",
       "85070591730234615865843651857942052864"},
  };
  for (const auto& [a, b, sum, product] : pairs) {
    EXPECT_EQ(TextOf(a.Plus(b, arena)), sum) << a.Text() << " + " << b.Text();
    EXPECT_EQ(TextOf(b.Plus(a, arena)), sum) << b.Text() << " + " << a.Text();
    EXPECT_EQ(TextOf(a.Times(b, arena)), product) << a.Text() << " * " << b.Text();
    EXPECT_EQ(TextOf(b.Times(a, arena)), product) << b.Text() << " * " << a.Text();
  }
  // A big number that comes back within 64 bits is held small, so that it
  // equals the same number made small.
  EXPECT_TRUE(big.Plus(Rational(-1), arena)->Plus(Rational(1), arena) == big);
  const std::optional<Rational> back = big.Times(*Rational::Of(1, 4), arena);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsSmall());
  EXPECT_TRUE(*back == Rational(INT64_C(1) << 62));
  // Order, and the questions the canonical form asks of numbers.
  const Rational negative = *big.Negated(arena);
  EXPECT_TRUE(negative < Rational(INT64_MIN));
  EXPECT_TRUE(Rational(INT64_MAX) < big);
  EXPECT_FALSE(big < big);
  EXPECT_TRUE(negative.IsNegative());
  EXPECT_TRUE(big.IsInteger() && !big.IsSmallInteger() && big.IsEven());
  EXPECT_FALSE(big.Plus(Rational(1), arena)->IsEven());
  EXPECT_TRUE(big.Reciprocal(arena)->IsUnitFraction());
  EXPECT_FALSE(negative.Reciprocal(arena)->IsUnitFraction());
  EXPECT_TRUE(negative.Reciprocal(arena)->HasUnitNumerator());
  EXPECT_EQ(
      TextOf(Rational::CommonDivisorOf(big.Times(third, arena).value(), number("6E19"), arena)),
      "1048576/3");  // 2^20/3
  EXPECT_EQ(big.DigitCount(Rational::Part::kNumerator), 20U);
}

// Big numbers are freed with the scope that made them: under the
// sanitizers and valgrind, nothing leaks, and a scope's memory is reused.
TEST(Simplify, BigNumbersAreFreedWithTheirScope) {
  Arena arena;
  for (int round = 0; round < 3; ++round) {
    const NodeScope scope(arena);
    std::optional<Rational> power = Rational(3).ToThe(200, arena);
    ASSERT_EQ(power.has_value(), kBigNumbers);
    if (power) {
      EXPECT_EQ(power->DigitCount(Rational::Part::kNumerator), 96U);
    }
  }
  Arena moved = std::move(arena);
  EXPECT_EQ(Rational(7).ToThe(100, moved).has_value(), kBigNumbers);
  arena = std::move(moved);
  EXPECT_EQ(Rational(7).ToThe(100, arena).has_value(), kBigNumbers);
}

// Derivatives whose simplified numbers pass 64 bits: folded exactly, as
// the texts worked out by hand say; their LaTeX spells the same digits;
// read back, each is its own simplified form and has the value of the
// derivative the engine wrote.
TEST(Simplify, FoldsNumbersPast64BitsExactly) {
  const Case cases[] = {
      {"x^2*9223372036854775808", "18446744073709551616*x"},  // 2*2^63
      {"99999999999999999999*x^30", "2999999999999999999970*x^29"},
      {"2^70*sin(x)", "1180591620717411303424*cos(x)"},
      // a big number that comes back within 64 bits: 12345678901234567890/6
      {"x^3/12345678901234567890", "x^2/4115226300411522630"},
      {"12345678901*e^(12345678901*x)", "152415787526596567801*e^(12345678901*x)"},
      {"(x+1)/(x-18446744073709551617)", "-18446744073709551618/(x-18446744073709551617)^2"},
      {"1E30*x^2", "2000000000000000000000000000000*x"},
      {"x^2/1E25", "x/5000000000000000000000000"},
      // 2*0.1234567890123456789012, in lowest terms
      {"0.1234567890123456789012*x^2", "308641972530864197253*x/1250000000000000000000"},
      {"x/3^50", "1/717897987691852588770249"},
      {"(x/3^41+1/2^70)^2",
       "2*x/1330279464729113309844748891857449678409+1/21529856952672164803458333325415663271936"},
      {"x^2*2^-64-x*2^64", "x/9223372036854775808-18446744073709551616"},
      // the normal form's polynomials over big numbers: x+1E10 cancels
      {"(x^2-1E20)/(x-1E10)", "1"},
      {"ln(x^2-1E20)-ln(x-1E10)", "1/(x+10000000000)"},
      {"x^2/(x+18446744073709551616)", "x*(x+36893488147419103232)/(x+18446744073709551616)^2"},
      // a big whole power stays a power
      {"2^99999999999999999999*x", "2^99999999999999999999"},
  };
  for (const auto& [expression, simplified] : cases) {
    const std::string derivative = Derivative(expression);
    const std::optional<std::string> simple = Simplified(derivative);
    // Without big numbers some are left as the engine wrote them.
    ASSERT_TRUE(simple || !kBigNumbers) << expression;
    if (!simple) continue;
    if (kBigNumbers) {
      EXPECT_EQ(*simple, simplified) << expression;
      std::string digits = simplified;
      for (char& c : digits) c = c >= '0' && c <= '9' ? c : ' ';
      const std::optional<std::string> latex = AsLatex(derivative, true);
      ASSERT_TRUE(latex) << expression;
      std::string latexDigits = *latex;
      for (char& c : latexDigits) c = c >= '0' && c <= '9' ? c : ' ';
      // The same numbers in the same order, however LaTeX spaces them.
      const auto words = [](const std::string& text) {
        std::vector<std::string> found;
        std::size_t i = 0;
        while ((i = text.find_first_not_of(' ', i)) != std::string::npos) {
          const std::size_t end = std::min(text.find(' ', i), text.size());
          found.push_back(text.substr(i, end - i));
          i = end;
        }
        return found;
      };
      EXPECT_EQ(words(latexDigits), words(digits)) << *latex;
    }
    EXPECT_EQ(Simplified(*simple), simple) << expression;
    for (const double x : {-2.3, 0.7, 1.9}) {
      const double wrote = numeric_check::Evaluate(derivative, x);
      const Value got = ValueAt(*simple, Reading::kDerivative, x);
      if (!std::isfinite(wrote)) continue;
      ASSERT_EQ(got.kind, Value::Kind::kNumber) << expression << " at " << x << ": " << *simple;
      EXPECT_NEAR(got.number, wrote, 1e-9 * std::fabs(wrote))
          << expression << " at " << x << ": " << derivative << " vs " << *simple;
    }
  }
  // ... but of -1, by the exponent's parity: an odd one past 2^53, which a
  // double rounds to an even one, so that no value tells them apart.
  EXPECT_EQ(SimplifiedDerivative("(-1)^99999999999999999999*x"),
            kBigNumbers ? "-1" : "(-1)^99999999999999999999");
}

// Products of fractions are not reduced after their cross-cancelling, and
// divisors of 1 or -1 are told without a search: the results as before.
TEST(Simplify, RationalProductsAndDivisorsStayExact) {
  Arena arena;
  const Rational half = *Rational::Of(1, 2);
  const struct {
    Rational a, b;
    std::optional<std::string> product;
  } products[] = {
      {*Rational::Of(2, 3), *Rational::Of(3, 4), "1/2"},
      {*Rational::Of(-4, 9), *Rational::Of(3, 8), "-1/6"},
      {Rational(0), *Rational::Of(3, 4), "0"},
      {half, Rational(2), "1"},
      {half, Rational(-1), "-1/2"},
      {*Rational::Of(INT64_MAX, 2), *Rational::Of(INT64_MAX, 3),
       Big("85070591730234615847396907784232501249/6")},
      {*Rational::Of(-(INT64_C(1) << 62), 3), *Rational::Of(2, 5),
       Big("-9223372036854775808/15")},  // INT64_MIN/15
  };
  for (const auto& [a, b, product] : products) {
    EXPECT_EQ(TextOf(a.Times(b, arena)), product) << a.Text() << " * " << b.Text();
    EXPECT_EQ(TextOf(b.Times(a, arena)), product) << b.Text() << " * " << a.Text();
  }
  const struct {
    std::int64_t a, b, divisor;
  } divisors[] = {{0, 5, 5}, {0, 1, 1}, {-1, 6, 1}, {12, -18, 6}, {7, -1, 1}, {0, 0, 0}};
  for (const auto& [a, b, divisor] : divisors) {
    EXPECT_EQ(CommonDivisor(a, b), divisor) << a << ", " << b;
  }
  // Negated and turned over without a divisor to look for: the sign stays
  // on the numerator, and INT64_MIN, whose negation does not fit, is refused
  // or made big.
  const struct {
    Rational a;
    std::optional<std::string> negated, reciprocal;
  } turns[] = {
      {*Rational::Of(-3, 4), "3/4", "-4/3"},
      {Rational(-1), "1", "-1"},
      {Rational(5), "-5", "1/5"},
      {Rational(0), "0", std::nullopt},
      {Rational(INT64_MIN), Big("9223372036854775808"), Big("-1/9223372036854775808")},
      {*Rational::Of(INT64_MAX, 2), "-9223372036854775807/2", "2/9223372036854775807"},
  };
  for (const auto& [a, negated, reciprocal] : turns) {
    EXPECT_EQ(TextOf(a.Negated(arena)), negated) << a.Text();
    EXPECT_EQ(TextOf(a.Reciprocal(arena)), reciprocal) << a.Text();
  }
}

// Over the generated expressions of the numeric check: the simplified
// derivative has the value of the derivative the engine wrote wherever
// both are defined, never loses a point where the derivative is defined
// (x/x is 1 also at 0: a simplification may only widen), reads the same to
// people and to the engine's grouping, holds no two signs in a row, and is
// its own simplified form.
// Whether rounding decides a text's value at x: steps moved by 1E-12 move
// it far, or off its domain (arcsin(1.2/(x-0.1)) at -1.1 is an ulp inside
// it), so that two forms of it need not agree there.
bool Fragile(const std::string& text, double x, double value) {
  for (const std::uint64_t pattern : {0, 1}) {
    const double moved = numeric_check::EvaluatePerturbed(text, x, 1e-12, pattern);
    if (!(std::fabs(moved - value) <= 1e-6 * (1 + std::fabs(value)))) return true;
  }
  return false;
}

TEST(Simplify, KeepsTheValueAndIsItsOwnSimplifiedForm) {
  numeric_check::ExpressionGenerator generator(0x73696d706c696679ULL);
  int compared = 0;
  int simplified = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string input = generator.Next();
    bool failed = false;
    const std::string derivative(DeriveExpression(ExprString(input), failed).View());
    if (failed || derivative.empty()) continue;
    const std::optional<std::string> simple = Simplified(derivative);
    if (!simple) continue;
    ++simplified;
    EXPECT_EQ(Simplified(*simple), simple) << input;
    for (const std::string_view pair : {"--", "+-", "-+", "++"}) {
      EXPECT_EQ(simple->find(pair), std::string::npos) << input << ": " << *simple;
    }
    for (const double x : {-2.3, -1.1, -0.4, 0.3, 0.7, 1.3, 2.2}) {
      const double wrote = numeric_check::Evaluate(derivative, x);
      const double people = numeric_check::Evaluate(*simple, x);
      const double engine = numeric_check::Read(*simple, x, numeric_check::Grouping::kEngine).value;
      if (!std::isfinite(wrote) || std::fabs(wrote) > 1e8 || Fragile(derivative, x, wrote))
        continue;
      ++compared;
      ASSERT_TRUE(std::isfinite(people)) << input << " at " << x << ": " << *simple;
      EXPECT_NEAR(people, wrote, 1e-7 * (1 + std::fabs(wrote)))
          << input << " at " << x << ": " << derivative << " vs " << *simple;
      EXPECT_NEAR(engine, people, 1e-12 * (1 + std::fabs(people))) << *simple;
    }
  }
  EXPECT_GT(simplified, 3000);
  EXPECT_GT(compared, 10000);
}

// A text that simplifies gives a text that reads back, is its own
// simplified form, has a LaTeX form, and has the text's value wherever the
// text has one.
void ExpectFixedPoint(const std::string& text, const std::string& input) {
  const std::optional<std::string> simple = Simplified(text);
  EXPECT_EQ(simple.has_value(), AsLatex(text, true).has_value()) << input << ": " << text;
  if (!simple) return;
  EXPECT_EQ(Simplified(*simple), simple) << input << ": " << text;
  for (const double x : {-2.3, -0.7, 0.4, 1.3, 2.9}) {
    const Value want = ValueAt(text, Reading::kDerivative, x);
    if (want.kind != Value::Kind::kNumber || std::fabs(want.number) > 1e12) continue;
    const Value got = ValueAt(*simple, Reading::kDerivative, x);
    ASSERT_EQ(got.kind, Value::Kind::kNumber) << input << " at " << x << ": " << *simple;
    EXPECT_NEAR(got.number, want.number, 1e-9 * (1 + std::fabs(want.number)))
        << input << " at " << x << ": " << text << " vs " << *simple;
  }
}

// Inputs the simplifier's fuzzer broke it with, each read as a derivative
// text and derived by the engine first, as the fuzzer takes them.
TEST(Simplify, FuzzFindingsReadBackAsTheirOwnSimplifiedForm) {
  const std::vector<std::string> inputs = {
      // 0 to a negative power that is not whole, printed as 1/0^(1/2)
      "0.^-.5",
      "0^-2^-1",
      // a number kept with a sum by where it came from, so that the text
      // read back put it elsewhere: 1/(10*(2*x-x^2+8)), then 1/(20*x-10*x^2+80)
      "(x/2)/((x-x/(x+2))/-1)",
      "(.1)/(8+x-x^2+(x))",
      "(x/141)/(x+.1)",
      "x/(1-x)/502",
      // ... the sign kept with an inner sum, which changed a product around it
      "(x+x+1)/(x--(x+x)^-31-6)",
      // ... the number of (x+1)^-31 put back as (2*x+2)^-31, whose text
      // read back needed 81*2^62 before the 1/2^31 that came after it
      "(x*81)/((x+x+2)^-31-4)",
      // a sum kept with its number where the number's power did not fit,
      // printed with a part of it moved in, and read back too large
      "(x+1)/(x/22^12+1)",
      // a number times a sum kept apart where spreading it did not fit, as
      // a term of a sum, which spreads it and then fails
      "x/x/u/3/x/9393",
      "x/x/x/1/x/24.191",
      // abs(0) merged into a root as 0 above the line, kept below it
      "sqrt(x^+8)/sqrt(x^4)/abs(0)",
      "sqrt(x^0/(2)+0)/abs(+0)/abs(x)",
      // a quotient spread without its number, then the number put back in
      // every term, where a term had a number the whole cancelled
      "((x)/(o-x^2)^-4+(5^-24/20))/x",
      // a product's number folded in the order its factors came: read back,
      // 39*2^62 did not fit before the 1/2684354560 that came after it
      "((-31.2))/(x--(x+x)^-31-6)",
      // a number below the line spread into the sum beside it on reading
      // back, 1/(10*(a-x+n)) as 1/(10*a-10*x+10*n), which did not fit
      "(.1)/(4444444444414444448-x+(l))",
      // ... the numbers below the line multiplied on their own, which did
      // not fit before the number above the line came in
      "(h-23^-1)/(2^-11+x)/(23^-12-x)",
      // ... and once more for every product a minus made: a power of
      // -(-(...)) that failed took time doubling with every minus
      "x/x/x/x/-------------------------------------0/x/x/5/n",
      // ... a term left unspread where c times its spread did not fit, then
      // made smaller by the content of the sum it is in
      "w/x/zrA/x/x/z/A/8^3",
      // a sum without its number beside a root of the sum with it, which
      // met only when the sum came with its number: 2*x-1 and sqrt(x-1/2)
      "(x)/x/(x-.5)^.5",
      // ... and beside a power of it with an exponent that is no number
      "-x^x/(s/789+2))-x^x+x",
      // e^(ln(x)-1) kept whole, written e^ln(x)/e, which reads back as x/e
      "x^(e^(2*lnl-l-lnx)-e^e^(-1*(1.-lnx)))",
      "e^(lnx-1)",
      // e^(-2*ln(0)) kept, as 0^-2 is none, written 1/e^(2*ln(0)): 1/0
      "x^(e^l-1*-e^(-(2*ln0)))",
  };
  for (const std::string& input : inputs) {
    ExpectFixedPoint(input, input);
    bool failed = false;
    const std::string derivative(DeriveExpression(ExprString(input), failed).View());
    if (!failed) ExpectFixedPoint(derivative, input);
  }
}

}  // namespace
}  // namespace derive::simplify

namespace derive::simplify {
namespace {

TEST(GroupQuotients, GroupsChainsFromTheLeftAndNothingElse) {
  for (const Case& c : std::vector<Case>{
           {"1/2/(1+(x/2)^2)", "(1/2)/(1+(x/2)^2)"},
           {"a/b/c/d", "((a/b)/c)/d"},
           {"x*a/b/c+y/z-1/2/x", "x*(a/b)/c+y/z-(1/2)/x"},
           {"sin(a/b/c)^2/x/y", "(sin((a/b)/c)^2/x)/y"},
           {"2E-3/x/y", "(2E-3/x)/y"},
           {"x^-1/2/y", "(x^-1/2)/y"},
           {"(x-1)-(x+1)", "(x-1)-(x+1)"},
       }) {
    EXPECT_EQ(GroupQuotientsAsPeopleDo(c.expression), c.simplified) << c.expression;
  }
}

// derive reads the regrouped text as people read the text the engine wrote.
TEST(GroupQuotients, DeriveReadsTheResultAsPeopleReadTheDerivative) {
  numeric_check::ExpressionGenerator generator(0x7265677275707321ULL);
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    bool failed = false;
    const std::string derivative(DeriveExpression(ExprString(generator.Next()), failed).View());
    if (failed || derivative.empty()) continue;
    const std::string grouped = GroupQuotientsAsPeopleDo(derivative);
    for (const double x : {-1.7, -0.6, 0.4, 1.9}) {
      const double people = numeric_check::Evaluate(derivative, x);
      if (!std::isfinite(people) || std::fabs(people) > 1e8) continue;
      ++compared;
      EXPECT_NEAR(numeric_check::Read(grouped, x, numeric_check::Grouping::kEngine).value, people,
                  1e-9 * (1 + std::fabs(people)))
          << derivative << " as " << grouped;
    }
  }
  EXPECT_GT(compared, 5000);
}

}  // namespace
}  // namespace derive::simplify

namespace derive::simplify {
namespace {

// One layout, two writers: the plain LaTeX keeps the engine's order and
// adds only brackets around a signed factor and folded sign pairs; with -s,
// text and LaTeX show one arrangement.
TEST(Latex, WritesWhatTheDerivativeMeans) {
  const struct {
    std::string expression, plain, simplifiedText, simplified;
  } cases[] = {
      // a negative factor after another read as a subtraction
      {"x*cos(x)", "\\cos x + x \\left(-\\sin x\\right)", "cos(x)-x*sin(x)", "\\cos x - x \\sin x"},
      {"cos(x)^3", "-\\sin x \\cdot 3 \\cos^{2} x", "-3*cos(x)^2*sin(x)", "-3 \\cos^{2} x \\sin x"},
      {"(-x)^2", "-1 \\cdot 2 \\left(-x\\right)", "2*x", "2 x"},
      {"sech(2*x)",
       "2 \\left(\\frac{-2 \\left(e^{2 x} - e^{-1 \\cdot 2 x}\\right)}"
       "{\\left(e^{2 x} + e^{-1 \\cdot 2 x}\\right)^{2}}\\right)",
       "-2*tanh(2*x)/cosh(2*x)", "-\\frac{2 \\tanh\\left(2 x\\right)}{\\cosh\\left(2 x\\right)}"},
      // text and LaTeX once disagreed on what goes below the line
      {"e^(-a*x)", "-a e^{-a x}", "-a/e^(a*x)", "-\\frac{a}{e^{a x}}"},
      {"ln(x)/x", "\\frac{x \\frac{1}{x} - \\ln x}{x^{2}}", "(1-ln(x))/x^2",
       "\\frac{1 - \\ln x}{x^{2}}"},
      // numbers: a digit after a factor gets a \cdot, decimals stay as written
      {"2^x", "2^{x} \\ln 2", "ln(2)*2^x", "\\ln 2 \\cdot 2^{x}"},
      {"x^0.5", "0.5 x^{-0.5}", "1/(2*sqrt(x))", "\\frac{1}{2 \\sqrt{x}}"},
      {"2.5E-3*x^2", "2.5 \\cdot 10^{-3} \\cdot 2 x", "x/200", "\\frac{x}{200}"},
      // ... folded past 64 bits where the build has big numbers
      {"x^2*9223372036854775808", "9223372036854775808 \\cdot 2 x",
       kBigNumbers ? "18446744073709551616*x" : "2*9223372036854775808*x",
       kBigNumbers ? "18446744073709551616 x" : "2 \\cdot 9223372036854775808 x"},
      // the engine's chains of quotients as it means them, (a/b)/c
      {"arctan(x/2)", "\\frac{\\frac{1}{2}}{1 + \\left(\\frac{x}{2}\\right)^{2}}", "2/(x^2+4)",
       "\\frac{2}{x^{2} + 4}"},
      {"(x+1)/(x-1)", "\\frac{x - 1 - \\left(x + 1\\right)}{\\left(x - 1\\right)^{2}}",
       "-2/(x-1)^2", "-\\frac{2}{\\left(x - 1\\right)^{2}}"},
      // a name of several letters is one constant
      {"end*x^2", "\\mathrm{end} \\cdot 2 x", "2*end*x", "2 \\mathrm{end} x"},
      {"x*abs(x)", "\\left|x\\right| + x \\frac{\\left|x\\right|}{x}", "2*abs(x)",
       "2 \\left|x\\right|"},
  };
  for (const auto& c : cases) {
    const std::string derivative = Derivative(c.expression);
    EXPECT_EQ(AsLatex(derivative, false), c.plain) << c.expression;
    EXPECT_EQ(Simplified(derivative), c.simplifiedText) << c.expression;
    EXPECT_EQ(AsLatex(derivative, true), c.simplified) << c.expression;
  }
  // a sign after a sign, once unreadable; the normal form's sum over one
  // denominator meets cotanh(x)*sinh(x)^2 as sinh(2*x)/2
  const std::string signs = Derivative("(e*x)^-2*-cotanh(x)");
  EXPECT_EQ(AsLatex(signs, false),
            "-\\coth\\left(x\\right) e \\left(-2\\right) \\left(e x\\right)^{-3} + "
            "\\left(e x\\right)^{-2} \\frac{4}{\\left(e^{x} - e^{-x}\\right)^{2}}");
  EXPECT_EQ(Simplified(signs), kHasNormalForm ? "(x+sinh(2*x))/(e^2*x^3*sinh(x)^2)"
                                              : "1/(e^2*x^2*sinh(x)^2)+2*cotanh(x)/(e^2*x^3)");
  EXPECT_EQ(AsLatex(signs, true),
            kHasNormalForm
                ? "\\frac{x + \\sinh\\left(2 x\\right)}{e^{2} x^{3} \\sinh^{2} x}"
                : "\\frac{1}{e^{2} x^{2} \\sinh^{2} x} + \\frac{2 \\coth x}{e^{2} x^{3}}");
  EXPECT_EQ(AsLatex("x*", false), std::nullopt);
}

// Each function as textbooks write it: the argument bare when it is one
// letter or number, a whole power on the name.
TEST(Latex, WritesEveryFunctionAsTextbooksDo) {
  struct Row {
    std::string name, bare, bracketed;
  };
  const std::vector<Row> cases = {
      {"arccosech", "\\operatorname{arccosech} x", "\\operatorname{arccosech}\\left(2 x\\right)"},
      {"arccotanh", "\\operatorname{arccotanh} x", "\\operatorname{arccotanh}\\left(2 x\\right)"},
      {"arccosec", "\\operatorname{arccosec} x", "\\operatorname{arccosec}\\left(2 x\\right)"},
      {"arccotan", "\\operatorname{arccotan} x", "\\operatorname{arccotan}\\left(2 x\\right)"},
      {"arcsinh", "\\operatorname{arcsinh} x", "\\operatorname{arcsinh}\\left(2 x\\right)"},
      {"arccosh", "\\operatorname{arccosh} x", "\\operatorname{arccosh}\\left(2 x\\right)"},
      {"arctanh", "\\operatorname{arctanh} x", "\\operatorname{arctanh}\\left(2 x\\right)"},
      {"arcsech", "\\operatorname{arcsech} x", "\\operatorname{arcsech}\\left(2 x\\right)"},
      {"arctan", "\\arctan x", "\\arctan\\left(2 x\\right)"},
      {"arcsin", "\\arcsin x", "\\arcsin\\left(2 x\\right)"},
      {"arccos", "\\arccos x", "\\arccos\\left(2 x\\right)"},
      {"arcsec", "\\operatorname{arcsec} x", "\\operatorname{arcsec}\\left(2 x\\right)"},
      {"cosech", "\\operatorname{cosech} x", "\\operatorname{cosech}\\left(2 x\\right)"},
      {"cotanh", "\\coth x", "\\coth\\left(2 x\\right)"},
      {"cosec", "\\csc x", "\\csc\\left(2 x\\right)"},
      {"cotan", "\\cot x", "\\cot\\left(2 x\\right)"},
      {"sinh", "\\sinh x", "\\sinh\\left(2 x\\right)"},
      {"cosh", "\\cosh x", "\\cosh\\left(2 x\\right)"},
      {"tanh", "\\tanh x", "\\tanh\\left(2 x\\right)"},
      {"sech", "\\operatorname{sech} x", "\\operatorname{sech}\\left(2 x\\right)"},
      {"sqrt", "\\sqrt{x}", "\\sqrt{2 x}"},
      {"sin", "\\sin x", "\\sin\\left(2 x\\right)"},
      {"cos", "\\cos x", "\\cos\\left(2 x\\right)"},
      {"tan", "\\tan x", "\\tan\\left(2 x\\right)"},
      {"sec", "\\sec x", "\\sec\\left(2 x\\right)"},
      {"abs", "\\left|x\\right|", "\\left|2 x\\right|"},
      {"ln", "\\ln x", "\\ln\\left(2 x\\right)"},
  };
  testing::ForEveryFunction(
      cases, [](const Row& c) { return c.name; },
      [](const catalog::Function& function, const Row& c) {
        EXPECT_EQ(AsLatex(c.name + "(x)", false), c.bare) << c.name;
        EXPECT_EQ(AsLatex(c.name + "(2*x)", false), c.bracketed) << c.name;
        // The catalog's LaTeX form is what opens the function.
        EXPECT_TRUE(c.bare.starts_with(function.latex)) << c.name;
      });
  // Bare only where nothing after it could be read into the argument.
  for (const Case& c : std::vector<Case>{
           {"sin(x)*cos(x)", "\\sin x \\cos x"},
           {"sin(x)*y", "\\sin\\left(x\\right) y"},
           {"ln(2)*2", "\\ln 2 \\cdot 2"},
           {"ln(2)*1/2", "\\ln\\left(2\\right) \\frac{1}{2}"},
           {"2*1/2", "2 \\cdot \\frac{1}{2}"},
           {"sin(x)^2", "\\sin^{2} x"},
           {"sin(x)^-1", "\\sin\\left(x\\right)^{-1}"},
           {"ln(abs(x))", "\\ln\\left(\\left|x\\right|\\right)"},
           {"sqrt(x)^3", "\\sqrt{x}^{3}"},
       }) {
    EXPECT_EQ(AsLatex(c.expression, false), c.simplified) << c.expression;
  }
}

}  // namespace
}  // namespace derive::simplify

namespace derive::simplify {
namespace {

TEST(ValueAt, ReadsInputsAsDeriveAndDerivativesAsPeople) {
  const auto at = [](std::string_view text, Reading reading, double x) {
    const Value v = ValueAt(text, reading, x);
    return v.kind == Value::Kind::kNumber ? v.number : -999.0;
  };
  EXPECT_DOUBLE_EQ(at("x/x/x", Reading::kInput, 2), 2);         // x/(x/x)
  EXPECT_DOUBLE_EQ(at("x/x/x", Reading::kDerivative, 2), 0.5);  // (x/x)/x
  EXPECT_DOUBLE_EQ(at("-x^2", Reading::kInput, 3), -9);
  EXPECT_DOUBLE_EQ(at("2^-x", Reading::kInput, 1), 0.5);
  EXPECT_DOUBLE_EQ(at("sinx^2+cos(x)^2", Reading::kInput, 0.7), 1);
  EXPECT_DOUBLE_EQ(at("e^lnx", Reading::kInput, 5), 5);
  EXPECT_DOUBLE_EQ(at("2.5E-1*x", Reading::kInput, 4), 1);
  for (const std::string_view undefined :
       {"ln(x)", "1/x", "sqrt(x-1)", "x^-0.5", "arcsin(x+2)", "cotan(x)", "(x-1)^0.5"}) {
    EXPECT_EQ(ValueAt(undefined, Reading::kInput, 0).kind, Value::Kind::kUndefined) << undefined;
  }
  // Every function of the engine has a value where it is defined.
  for (const catalog::Function& function : catalog::kFunctions) {
    const std::string name(function.name);
    const bool somewhere =
        ValueAt(name + "(x)", Reading::kInput, 0.5).kind == Value::Kind::kNumber ||
        ValueAt(name + "(x)", Reading::kInput, 2).kind == Value::Kind::kNumber;
    EXPECT_TRUE(somewhere) << name;
  }
  EXPECT_EQ(ValueAt("a*x", Reading::kInput, 1).kind, Value::Kind::kUnknown);
  // A text that cannot be read has no value anyone knows.
  EXPECT_EQ(ValueAt("2x", Reading::kInput, 1).kind, Value::Kind::kUnknown);
}

}  // namespace
}  // namespace derive::simplify

namespace derive::simplify {
namespace {

// The second derivative both ways derive -n 2 makes it: from the simplified
// first derivative (-s), and from the first derivative as written with its
// quotients grouped as people read them. Both, and the simplified form of
// the second, have the same value wherever both are defined.
// Each order derived from the simplified one before, as derive -s -n does:
// the roots of one radicand stay one power of it, order after order.
TEST(HigherOrders, KeepTheRootsOfOneRadicandTogether) {
  if (!kHasNormalForm) GTEST_SKIP() << "a build without the normal form";
  struct Row {
    std::string expression;
    int order;
    std::string simplified;
  };
  for (const Row& row : std::vector<Row>{
           {"x/sqrt(1-x^2)", 2, "3*x/(1-x^2)^(5/2)"},
           {"x/sqrt(1-x^2)", 3, "(12*x^2+3)/(1-x^2)^(7/2)"},
           {"sqrt(x^2+1)", 2, "1/(x^2+1)^(3/2)"},
       }) {
    std::string text = row.expression;
    for (int order = 0; order < row.order; ++order) {
      const std::optional<std::string> simple = Simplified(Derivative(text));
      ASSERT_TRUE(simple) << text;
      text = *simple;
    }
    EXPECT_EQ(text, row.simplified) << row.expression << ", order " << row.order;
  }
}

TEST(HigherOrders, AgreeWithAndWithoutSimplifying) {
  numeric_check::ExpressionGenerator generator(0x686967686572ULL);
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    bool failed = false;
    const ExprString first = DeriveExpression(ExprString(generator.Next()), failed);
    if (failed || first.Empty()) continue;
    const std::optional<std::string> simple = Simplified(first.View());
    const std::string grouped = GroupQuotientsAsPeopleDo(first.View());
    if (!simple || simple->size() > ExprString::kCapacity ||
        grouped.size() > ExprString::kCapacity) {
      continue;
    }
    bool plainFailed = false;
    bool simpleFailed = false;
    const std::string plain(DeriveExpression(ExprString(grouped), plainFailed).View());
    const std::string fromSimple(DeriveExpression(ExprString(*simple), simpleFailed).View());
    if (plainFailed || simpleFailed || plain.empty() || fromSimple.empty()) continue;
    const std::string second = Simplified(fromSimple).value_or(fromSimple);
    for (const double x : {-1.3, 0.6, 1.7}) {
      const double want = numeric_check::Evaluate(plain, x);
      const double got = numeric_check::Evaluate(second, x);
      if (!std::isfinite(want) || std::fabs(want) > 1e6) continue;
      ++compared;
      ASSERT_TRUE(std::isfinite(got)) << first.View() << " at " << x << ": " << second;
      EXPECT_NEAR(got, want, 1e-6 * (1 + std::fabs(want)))
          << first.View() << ": " << plain << " vs " << second;
    }
  }
  EXPECT_GT(compared, 3000);
}

}  // namespace
}  // namespace derive::simplify
