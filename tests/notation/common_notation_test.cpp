// The common notation in derive's language: each notation, the readings
// that could go either way, the faults with their columns, and the limit.

#include "notation/common_notation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalog/functions.h"
#include "notation/derive_syntax.h"
#include "notation/known_names.h"

namespace derive::notation {
namespace {

struct Case {
  std::string line;
  std::string translation;
};

// The translation, or the fault as "column: message".
std::string Translated(const std::string& line) {
  const Translation translation = FromCommon(line);
  if (translation.error) {
    return std::to_string(translation.error->column) + ": " + translation.error->message;
  }
  return translation.tooLong ? "(too long)" : translation.text;
}

void ExpectTranslations(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Translated(c.line), c.translation) << c.line;
    // What it gives is derive's language, and reads back as itself.
    const Translation translation = FromCommon(c.line);
    if (!translation.Ok()) continue;
    EXPECT_FALSE(CheckSyntax(translation.text)) << c.line;
    EXPECT_EQ(Translated(translation.text), translation.text) << c.line;
  }
}

TEST(CommonNotation, TranslatesEachNotation) {
  ExpectTranslations({
      // derive's own language stays as it is
      {"x*sin(x)", "x*sin(x)"},
      {"(x+1)/(x-1)", "(x+1)/(x-1)"},
      {"e^(2*x)", "e^(2*x)"},
      {"x^-2", "x^-2"},
      {"x*-y", "x*-y"},
      {"--x", "--x"},
      {"", ""},
      {"  ", ""},
      // names
      {"exp(x)", "e^(x)"},
      {"exp(2x+1)", "e^(2*x+1)"},
      {"log(x)", "ln(x)"},
      {"asin(x)", "arcsin(x)"},
      {"acsch(x)", "arccosech(x)"},
      {"cot(x)", "cotan(x)"},
      {"coth(x)", "cotanh(x)"},
      {"sin (x)", "sin(x)"},
      {"pi", "pi"},
      {"2pi x", "2*pi*x"},
      // operators
      {"x**2", "x^2"},
      {"x ** -1", "x^-1"},
      {"|x|", "abs(x)"},
      {"|x - |x||", "abs(x-abs(x))"},
      {"|x|(x+1)", "abs(x)*(x+1)"},
      {"+x", "x"},
      {"x-+y", "x-y"},
      // implicit products
      {"2x", "2*x"},
      {"3(x+1)", "3*(x+1)"},
      {"(x+1)(x-1)", "(x+1)*(x-1)"},
      {"x(x+1)", "x*(x+1)"},
      {"2 sin(x)", "2*sin(x)"},
      {"x sin(x)", "x*sin(x)"},
      {"sin(x)cos(x)", "sin(x)*cos(x)"},
      {"2x^2", "2*x^2"},
      {"-2x", "-2*x"},
      // powers of functions
      {"sin^2(x)", "sin(x)^2"},
      {"cos**2(x)", "cos(x)^2"},
      {"sin^(1/2)(x)", "sin(x)^(1/2)"},
      {"exp^2(x)", "(e^(x))^2"},
      {"exp(x)^2", "(e^(x))^2"},
      {"sin^2(x)^3", "(sin(x)^2)^3"},
      // division from the left, in the parentheses derive needs
      {"x/2/3", "(x/2)/3"},
      {"a/b/c/d", "((a/b)/c)/d"},
      {"a*b/c/d", "a*(b/c)/d"},
      {"a/b*c/d", "a/b*c/d"},
      {"x/-y/z", "(x/-y)/z"},
      {"-x/y/z", "(-x/y)/z"},
      {"x/(2/3)", "x/(2/3)"},
      // powers from the right, a sign below a power
      {"2^3^x", "2^3^x"},
      {"-x^2", "-x^2"},
      {"2^-x^2", "2^-x^2"},
      {"x^exp(x)", "x^e^(x)"},
  });
}

TEST(CommonNotation, ReadsEachAliasAsItsFunction) {
  for (const KnownName& known : kKnownNames) {
    if (known.meaning != Meaning::kFunction) continue;
    EXPECT_EQ(Translated(std::string(known.typed) + "(x)"),
              std::string(known.function->name) + "(x)");
  }
}

// The readings people could take either way, pinned.
TEST(CommonNotation, PinsTheReadingsThatCouldGoEitherWay) {
  ExpectTranslations({
      // a run of letters: the longest known name from the left, else one letter
      {"xsin(x)", "x*sin(x)"},
      {"pix", "pi*x"},
      {"ax", "a*x"},
      {"ab", "a*b"},
      {"xy", "x*y"},
      {"ex", "e*x"},
      {"xe^x", "x*e^x"},
      {"asin(x)", "arcsin(x)"},
      {"a sin(x)", "a*sin(x)"},
      {"sinh(x)", "sinh(x)"},
      {"asinh(x)", "arcsinh(x)"},
      {"cosec(x)", "cosec(x)"},
      {"csec(x)", "c*sec(x)"},
      {"pisin(x)", "pi*sin(x)"},
      {"spin", "s*pi*n"},
      {"foo(x)", "f*o*o*(x)"},
      {"SIN(x)", "S*I*N*(x)"},
      // an implicit product binds like '*', from the left, below a power
      {"x/2x", "x/2*x"},
      {"1/2x", "1/2*x"},
      {"e^2x", "e^2*x"},
      {"2^3x", "2^3*x"},
      {"x^2(x+1)", "x^2*(x+1)"},
      {"e^-2x", "e^-2*x"},
      {"x^-2y", "x^-2*y"},
      // an E with digits behind a number is its exponent; a small e is e
      {"2E-3x", "2E-3*x"},
      {"2E+x", "2*E+x"},
      {"2ex", "2*e*x"},
      // sin^(-1) is a power, not the inverse
      {"sin^(-1)(x)", "sin(x)^(-1)"},
  });
}

TEST(CommonNotation, ReportsTheFirstFaultWhereItIs) {
  ExpectTranslations({
      {"sinx", "1: 'sin' needs its argument in parentheses"},
      {"2 + sin x", "5: 'sin' needs its argument in parentheses"},
      {"expx", "1: 'exp' needs its argument in parentheses"},
      {"lnx", "1: 'ln' needs its argument in parentheses"},
      {"sin^2 x", "1: 'sin' needs its argument in parentheses"},
      {"sin^-1(x)", "5: expected a number or '(' after 'sin^'"},
      {"sin^x(x)", "5: expected a number or '(' after 'sin^'"},
      {"cos**", "6: expected a number or '(' after 'cos**'"},
      {"x+", "3: expected an operand after '+'"},
      {"x**", "4: expected an operand after '**'"},
      {"*x", "1: expected an operand before '*'"},
      {"x^^2", "3: two operators in a row: '^^'"},
      {"x*/2", "3: two operators in a row: '*/'"},
      {"x^**2", "3: two operators in a row: '^**'"},
      {"()", "2: expected an operand after '('"},
      {"sin()", "5: expected an operand after '('"},
      {"(x", "1: '(' is never closed"},
      {"x)", "2: unbalanced ')'"},
      {")", "1: unbalanced ')'"},
      {"(x|", "1: '(' is never closed"},
      {"|x", "1: '|' is never closed"},
      {"|(x|", "2: '(' is never closed"},
      {"x|", "2: unbalanced '|'"},
      {"2|x|", "2: unbalanced '|'"},
      {"x2", "2: expected an operator before '2'"},
      {"(x+1)2", "6: expected an operator before '2'"},
      {"1..2", "1: malformed number '1..2'"},
      {"1,5x", "1: malformed number '1,5'"},
      {"x 1.2.3", "3: malformed number '1.2.3'"},
      {"x = 2", "3: unexpected character '='"},
      {"2\xCF\x80", "2: unexpected character '\xCF\x80'"},
      {"sin\xC2\xB2(x)", "4: unexpected character '\xC2\xB2'"},
  });
}

TEST(CommonNotation, KeepsToTheEnginesLength) {
  // n letters are n factors: 2n-1 characters
  EXPECT_EQ(Translated(std::string(128, 'x')).size(), kLongestTranslation);
  EXPECT_EQ(Translated(std::string(129, 'x')), "(too long)");
  EXPECT_EQ(Translated(std::string(127, '(') + "x" + std::string(127, ')')).size(),
            kLongestTranslation);
  EXPECT_EQ(Translated(std::string(128, '(') + "x" + std::string(128, ')')), "(too long)");
  EXPECT_EQ(Translated("x" + std::string(300, ' ') + "+1"), "x+1");
  // nested deeper than any translation that fits: not read to the end
  EXPECT_EQ(Translated(std::string(5000, '-') + "x"), "(too long)");
  EXPECT_EQ(Translated(std::string(5000, '(')), "(too long)");
}

TEST(CommonNotation, TellsWhetherPiIsUsed) {
  struct PiCase {
    std::string line;
    bool usesPi;
  };
  for (const PiCase& c : std::vector<PiCase>{{"2pi x", true},
                                             {"sin(pi)", true},
                                             {"pi^x", true},
                                             {"x", false},
                                             {"p i", false},
                                             {"spin", true},
                                             {"pin", true}}) {
    const Translation translation = FromCommon(c.line);
    ASSERT_TRUE(translation.Ok()) << c.line;
    EXPECT_EQ(translation.usesPi, c.usesPi) << c.line;
    EXPECT_EQ(UsesPi(translation.text), c.usesPi) << c.line;
  }
  // in derive's own language: pi alone or as an argument, not in another name
  EXPECT_TRUE(UsesPi("sinpi"));
  EXPECT_TRUE(UsesPi("ln(pi)*x"));
  EXPECT_FALSE(UsesPi("pix"));
  EXPECT_FALSE(UsesPi("spin"));
}

}  // namespace
}  // namespace derive::notation
