/*
 * Feeds exponent texts to DecrementExponent and checks both the kind it returns and the text it
 * leaves in place of the exponent. KindFor turns a row's second column into the expected kind, so
 * each row needs only two texts. Two further tests pin the length limit of a symbolic result and
 * the range of numbers that ReadNumber accepts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rules/decrement_exponent.h"
#include "text/resource_guard.h"

namespace derive {
namespace {

struct DecrementCase {
  std::string exponent;
  std::string decremented;
};

// What the power rule needs to know of n-1. In the table "0", "c" and the
// empty text stand for the exponents that leave no text: n-1 is 0 (n is 1),
// n is 0 (the power is constant), and n-1 is 1 (n is 2).
Decremented KindFor(const std::string& expected) {
  if (expected == "0") return Decremented::kFromOne;
  if (expected == "c") return Decremented::kFromZero;
  if (expected.empty()) return Decremented::kFromTwo;
  return Decremented::kWritten;
}

TEST(DecrementExponent, TableOfExponents) {
  // An exponent that is no number in range is kept as text with -1 behind it: 2e38 lies past the
  // range and gives 2e38-1. An n-1 that rounds to 0 counts as n being 1, so 1.00001 and 0.99999
  // are both kFromOne, whereas 2.00001 is not taken for 2 and its 1 is written out.
  for (const DecrementCase& c : std::initializer_list<DecrementCase>{
           {"3", "2"},
           {"12", "11"},
           {"-1", "-2"},
           {"0.5", "-0.5"},
           {"1.5", "0.5"},
           {"2.25", "1.25"},
           {"0.33333", "-0.6667"},
           {"1e3", "999"},
           {"1e20", "100000000000000000000"},
           {"12345678901234", "12345678901000"},
           {"1", "0"},
           {"1.0", "0"},
           {"1.00001", "0"},
           {"0.99999", "0"},
           {"0", "c"},
           {"0.0", "c"},
           {"-0", "c"},
           {".", "c"},
           {"1E-40", "c"},
           {"2", ""},
           {"2.0", ""},
           {"02", ""},
           {"+2", ""},
           {"2.00001", "1"},
           {"n", "n-1"},
           {"e", "e-1"},
           {"2^3", "2^3-1"},
           {"1e", "1e-1"},
           {"2e38", "2e38-1"},
           {"", "-1"},
           // Rounding is half up at the fourth decimal, on the exact value.
           {"1.03125", "0.0313"},
           {"0.96875", "-0.0313"},
           {"5.", "4"},
           {"  7", "6"},
           {"7 ", "7 -1"},
           {"1.5E1", "14"},
           {"-2.5", "-3.5"},
           {"1E38", "100000000000000000000000000000000000000"},
           {"1E99999999999999999999", "1E99999999999999999999-1"},
           {"0E99999999999999999999", "c"},
           {"2*n", "2*n-1"},
           {"+", "+-1"},
           {"1.2.3", "1.2.3-1"}}) {
    // A budget stays failed once it has failed, so each row gets its own.
    const auto budget = std::make_unique<Budget>();
    ExprString s(c.exponent);
    const Decremented kind = DecrementExponent(*budget, s);
    EXPECT_FALSE(budget->Failed());
    const Decremented expected = KindFor(c.decremented);
    EXPECT_EQ(kind, expected) << "exponent '" << c.exponent << "'";
    // Only kWritten leaves a text; the markers "0" and "c" must never turn up in s itself.
    EXPECT_EQ(s, expected == Decremented::kWritten ? c.decremented : "")
        << "exponent '" << c.exponent << "'";
  }
}

TEST(DecrementExponent, SymbolicExponentOf254CharactersFails) {
  const auto budget = std::make_unique<Budget>();
  // 254 letters and "-1" make 256 characters, one more than an ExprString holds.
  ExprString s(std::string(254, 'n'));
  static_cast<void>(DecrementExponent(*budget, s));
  EXPECT_TRUE(budget->Failed());
}

TEST(ReadNumber, RangeOfTheRealType) {
  // Above the range there is no value, but below it the number becomes 0. The limits apply to the
  // whole number, not to its digits alone: the last row is 1E-48 times 1E48, hence 1.
  EXPECT_EQ(ReadNumber(ExprString("1.7E38")), 1.7e38);
  EXPECT_FALSE(ReadNumber(ExprString("1.71E38")).has_value());
  EXPECT_EQ(ReadNumber(ExprString("3E-39")), 3e-39);
  EXPECT_EQ(ReadNumber(ExprString("2.8E-39")), 0.0);
  EXPECT_EQ(ReadNumber(ExprString("-2.8E-39")), 0.0);
  EXPECT_EQ(ReadNumber(ExprString("0.000000000000000000000000000000000000000000000001E48")), 1.0);
}

}  // namespace
}  // namespace derive
