/*
 * Tests the in-place text utilities on small tables of input and expected text, plus a few cases
 * at the length limit. ExpectEach copies a table's input into an ExprString, applies the change
 * under test and compares what is left. Utilities that need a budget go through the fixture's On,
 * which binds them to the test's own Budget, so a shortage can be read from it afterwards. The
 * last test fails that budget first and expects the texts to stay as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/resource_guard.h"
#include "text/text_utils.h"

namespace derive {
namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

// `change` edits its argument in place and its return value is ignored, so a case that cares about
// the result checks it inside the callable. A mismatch doesn't stop the loop, and the message
// names the input because `s` no longer holds it.
template <typename Change>
void ExpectEach(std::initializer_list<TextCase> cases, Change change) {
  for (const TextCase& c : cases) {
    ExprString s(c.input);
    change(s);
    EXPECT_EQ(s, c.expected) << "input '" << c.input << "'";
  }
}

// GoogleTest builds a new fixture for each test, so a budget failed in one test doesn't reach the
// next.
class TextUtils : public ::testing::Test {
 protected:
  Budget budget;
  // A guarded utility on this test's budget, for ExpectEach.
  template <void (*Utility)(Budget&, ExprString&)>
  auto On() {
    // Captures the fixture's `this`, so the callable must not outlive the test; all cases of one
    // table share the same budget.
    return [this](ExprString& s) { Utility(budget, s); };
  }
};

TEST_F(TextUtils, NormalizeSigns) {
  // A leading plus goes before the zero is added, so "+.5" gives "0.5", while "-.5" and "x+.5"
  // gain none. A plus after an operator stays: "2*-+-x" folds to "2*+x".
  ExpectEach({{" - - x", "x"},
              {".5*x", "0.5*x"},
              {"+x", "x"},
              {"---x", "-x"},
              {"----x", "x"},
              {"+-+x", "-x"},
              {"x - -2", "x+2"},
              {"x*-+2", "x*-2"},
              {"+.5", "0.5"},
              {"-.5", "-.5"},
              {"x+.5", "x+.5"},
              {"+", ""},
              {"++", ""},
              {"   ", ""},
              {"", ""},
              // Folding repeats until no pair of signs is left.
              {"-+-x", "x"},
              {"x-+-+-2", "x-2"},
              {"2*-+-x", "2*+x"},
              // Runs found sixteen characters at a time: within a block,
              // across the edge of one and in the last, with the text
              // between them kept.
              {"abcdefg+-x", "abcdefg-x"},
              {"abcdefgh--x", "abcdefgh+x"},
              {"abcdefghijklmno -+ x-y", "abcdefghijklmno-x-y"},
              {"abcdefghijklmno+-x", "abcdefghijklmno-x"},
              {"abcdefghijklmnop--x", "abcdefghijklmnop+x"},
              {"abcdefghijklmnopqrstuvwxyzabcde+ -x", "abcdefghijklmnopqrstuvwxyzabcde-x"},
              {std::string(250, 'x') + "+-y", std::string(250, 'x') + "-y"},
              {"a b+c -d--e", "ab+c-d+e"}},
             [](ExprString& s) { EXPECT_TRUE(NormalizeSigns(s)); });
}

// The point and 254 digits already make 255 characters, so the added zero would be the 256th; with
// 253 digits the result is exactly 255.
TEST_F(TextUtils, NormalizeSignsReportsALeadingZeroThatDoesNotFit) {
  ExprString s("." + std::string(254, '5'));
  EXPECT_FALSE(NormalizeSigns(s));
  ExprString fits("." + std::string(253, '5'));
  EXPECT_TRUE(NormalizeSigns(fits));
  EXPECT_EQ(fits.Length(), 255u);
}

TEST_F(TextUtils, TidyNumber) {
  ExpectEach({{"2.50", "2.5"},
              {"100.0", "100"},
              {"100", "100"},
              {"-1.0", "-1"},
              {"-0.000", "0"},
              {"3.", "3"},
              {".", ""},
              {"1.5E10", "1.5E1"},
              {"   -0.5000", "-0.5"},
              {"", ""}},
             TidyNumber);
}

// A pair goes only if the first '(' closes at the very last character: "(x)+(x)" stays, and
// "((x)*(x))" loses one pair.
TEST_F(TextUtils, StripOuterParens) {
  ExpectEach({{"(x)+(x)", "(x)+(x)"},
              {"((x))", "x"},
              {"((x)*(x))", "(x)*(x)"},
              {"(x+1)", "x+1"},
              {"()", ""},
              {"(x))", "(x))"},
              {"x", "x"},
              {"", ""},
              {"(()x)", "()x"},
              {"(((x))+((x)))", "((x))+((x))"},
              {"(" + std::string(126, '(') + "x" + std::string(127, ')'), "x"},
              // The match of the first '(' is found eight characters at a
              // time: within a word, on a word's edges, in the tail, and
              // past groups that open and close in between.
              {"(x+1)*(x+2)", "(x+1)*(x+2)"},
              {"(abcdefg)+(hijklmn)", "(abcdefg)+(hijklmn)"},
              {"(abcdefgh)+(ijklmn)", "(abcdefgh)+(ijklmn)"},
              {"(abcdefghijklmno)", "abcdefghijklmno"},
              {"(abc(defg)(h(i)j)klmnop(q)rs)", "abc(defg)(h(i)j)klmnop(q)rs"},
              {"(abc(defg)(h(i)j)klmn)op(q)rs)", "(abc(defg)(h(i)j)klmn)op(q)rs)"},
              {"(abcdefg(hijklmnopq)", "(abcdefg(hijklmnopq)"},
              // An unclosed '(' is kept, and so is the character after it.
              {"(()", "(()"},
              {"(x+1", "(x+1"},
              {"((x)", "((x)"}},
             On<StripOuterParens>());
}

TEST_F(TextUtils, Parenthesize) {
  ExpectEach({{"x+1", "(x+1)"},
              {"(x+1)", "(x+1)"},
              {"((x+1))", "(x+1)"},
              {"(x)+(1)", "((x)+(1))"},
              {"", "()"}},
             On<Parenthesize>());
  EXPECT_FALSE(budget.Failed());
}

// 254 characters and two parentheses make 256, one more than fits.
TEST_F(TextUtils, ParenthesizeOfAFullTextFails) {
  ExprString s(std::string(254, 'x'));
  Parenthesize(budget, s);
  EXPECT_TRUE(budget.Failed());
  EXPECT_EQ(budget.FirstShortage(), Shortage::kLength);
}

// "exp(2)" counts as not constant because of the x in its name, while a capital X doesn't count.
TEST_F(TextUtils, IsConstant) {
  EXPECT_TRUE(IsConstant(ExprString("end")));
  EXPECT_TRUE(IsConstant(ExprString("X")));
  EXPECT_TRUE(IsConstant(ExprString("")));
  EXPECT_FALSE(IsConstant(ExprString("exp(2)")));
}

TEST_F(TextUtils, GuardedUtilitiesDoNothingOnceTheDerivationFailed) {
  budget.FailOnStack();
  ExprString s("((x+1))");
  StripOuterParens(budget, s);
  EXPECT_EQ(s, "((x+1))");
  ExprString t("x+1");
  Parenthesize(budget, t);
  EXPECT_EQ(t, "x+1");
}

}  // namespace
}  // namespace derive
