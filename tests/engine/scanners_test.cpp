/*
 * Checks the scanners that cut a text at its first operator outside parentheses, and the
 * predicates that tell whether there is such an operator. A scanner returns the piece before the
 * operator and the position where it stopped, counted from 1 in the whole text. The predicates
 * have two ways to their answer, depending on how much stack budget is left, and both are held to
 * the same table. Scanners and predicates alike do no work once the budget has failed.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "scan/predicates.h"
#include "scan/scanners.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {
namespace {

// Pieces joined one by one: GCC warns falsely of an overlap when long
// strings are joined with '+'.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

class Scanners : public ::testing::Test {
 protected:
  Budget budget;
};

// A stop one past the last character, together with a NUL operator, means that no operator was
// found.
struct SumTermCase {
  std::string text;
  std::string term;
  TextPosition stop;
  char op;
};

TEST_F(Scanners, ScanSumTermKeepsNumbersAndSignsTogether) {
  const std::string full(255, 'x');
  // A sign stays in the term after ^ or *, and after the capital E of a number. In 2E-3+x the
  // minus therefore belongs to 2E-3 and the scan stops at the plus, position 5, whereas the small
  // e of 2e-3 protects nothing and the scan stops at the minus, position 3. A number takes only
  // one exponent, so 2E-3E-4 is cut at its second minus. A closing parenthesis that nothing opened
  // ends the term in x)+x, but not at the very beginning of the text.
  for (const SumTermCase& c : {SumTermCase{"x+5", "x", 2, '+'},
                               {"2E-3+x", "2E-3", 5, '+'},
                               {"2e-3+x", "2e", 3, '-'},
                               {"x^-2+x", "x^-2", 5, '+'},
                               {"x*-2+x", "x*-2", 5, '+'},
                               {"-x", "", 1, '-'},
                               {"(x+1)*2", "(x+1)*2", 8, '\0'},
                               {"x*(1-x)", "x*(1-x)", 8, '\0'},
                               {"x", "x", 2, '\0'},
                               {"x)+x", "x", 2, '\0'},
                               {"x-", "x", 2, '-'},
                               {"2E-", "2E-", 4, '\0'},
                               {"2E-3E-4", "2E-3E", 6, '-'},
                               {"1.2.3E-4+x", "1.2.3E-4", 9, '+'},
                               {"(x)2E-1+x", "(x)2E-1", 8, '+'},
                               {"x*2E+1-x", "x*2E+1", 7, '-'},
                               {")2E-1+x", ")2E-1", 6, '+'},
                               {full, full, 256, '\0'}}) {
    // Starting values that no row expects, so an output the scanner failed to set shows up as a
    // mismatch.
    TextPosition stop = -1;
    ExprString term;
    char op = '?';
    ScanSumTerm(budget, c.text, 1, stop, term, op);
    EXPECT_EQ(term, c.term) << c.text;
    EXPECT_EQ(stop, c.stop) << c.text;
    EXPECT_EQ(op, c.op) << c.text;
  }
}

TEST_F(Scanners, ScanSumTermFromALaterStart) {
  TextPosition stop = 0;
  ExprString term;
  char op = '\0';
  // The scan begins behind the minus, so 5 carries no sign; stop is still counted from the
  // beginning of the text, which makes it 4 and not 2.
  ScanSumTerm(budget, "x-5+x", 3, stop, term, op);
  EXPECT_EQ(term, "5");
  EXPECT_EQ(stop, 4);
  EXPECT_EQ(op, '+');
}

using PieceScanner = void (*)(Budget&, std::string_view, TextPosition, TextPosition&, ExprString&);

struct PieceCase {
  // The three scanners share one signature, so a row can name the one it tests.
  PieceScanner scan;
  std::string text;
  std::string piece;
  TextPosition stop;
};

TEST_F(Scanners, ProductQuotientAndPowerStopAtTheirFirstTopLevelOperator) {
  // Each scanner minds only its own operator: a product factor runs across the / in x/2*x and
  // gives x/2. With repeated operators the first one cuts, so x^2^3 gives x and leaves 2^3
  // together as the exponent. Unlike in a sum term, a stray closing parenthesis does not end the
  // factor x).
  for (const PieceCase& c : {PieceCase{ScanProductFactor, "x*sin(x)", "x", 2},
                             {ScanProductFactor, "(x*2)*x", "(x*2)", 6},
                             {ScanProductFactor, "x/2*x", "x/2", 4},
                             {ScanProductFactor, "sin(x)", "sin(x)", 7},
                             {ScanProductFactor, "*x", "", 1},
                             {ScanProductFactor, "x)*x", "x)", 3},
                             {ScanQuotient, "sin(x)/x", "sin(x)", 7},
                             {ScanQuotient, "(x/2)/x", "(x/2)", 6},
                             {ScanQuotient, "x/x/x", "x", 2},
                             {ScanQuotient, "x^2", "x^2", 4},
                             {ScanPower, "x^2^3", "x", 2},
                             {ScanPower, "(x+1)^2", "(x+1)", 6},
                             {ScanPower, "e^(x^2)", "e", 2},
                             {ScanPower, "sin(x^2)", "sin(x^2)", 9}}) {
    TextPosition stop = -1;
    ExprString piece;
    c.scan(budget, c.text, 1, stop, piece);
    EXPECT_EQ(piece, c.piece) << c.text;
    EXPECT_EQ(stop, c.stop) << c.text;
  }
}

TEST_F(Scanners, UnclosedGroupsEndBehindTheTextOnePositionPerOpenLevel) {
  TextPosition stop = 0;
  ExprString piece;
  // Six characters, so a scan with all groups closed would stop at 7. The three open groups push
  // the stop further, and it can therefore not be read as the length plus one. The piece itself
  // still ends with the text.
  const ExprString text("x*(((x");
  ScanPower(budget, text.View(), 1, stop, piece);
  EXPECT_GT(stop, 7);
  EXPECT_EQ(piece, text);
  const ExprString deep(std::string(255, '('));
  ScanQuotient(budget, deep.View(), 1, stop, piece);
  EXPECT_GT(stop, 256);
  EXPECT_EQ(piece, deep);
  // Even 255 open levels have to fit in a fresh stack budget; groups are charged level by level,
  // so a larger charge for a group skip could break this.
  EXPECT_FALSE(budget.Failed());
}

TEST_F(Scanners, ScannersLeaveTheirOutputsAloneOnceTheDerivationFailed) {
  // Failing the budget by hand stands for a shortage somewhere earlier in the derivation.
  budget.FailOnStack();
  TextPosition stop = 42;
  ExprString term("old");
  char op = '?';
  ScanSumTerm(budget, "x+1", 1, stop, term, op);
  // The old values survive, so a caller has to ask the budget whether it failed before it uses
  // these outputs.
  EXPECT_EQ(stop, 42);
  EXPECT_EQ(term, "old");
  EXPECT_EQ(op, '?');
  ScanPower(budget, "x^2", 1, stop, term);
  EXPECT_EQ(stop, 42);
}

struct PredicateCase {
  std::string text;
  // The three answers are independent, and one text can have several of them true, as x^-1+2 has
  // sum and power.
  bool sum, product, power;
};

TEST_F(Scanners, PredicatesFindOperatorsOutsideParenthesesThatAreNotLast) {
  // An operator in last place does not count, as in x- or x^, but a sign in first place does: -1
  // is a sum. The sign in x^-2 belongs to the exponent and makes no sum. In the last row one of
  // the 18 groups never closes, so its minus is never outside parentheses.
  for (const PredicateCase& c :
       {PredicateCase{"x+1", true, false, false},
        {"x", false, false, false},
        {"(x+1)", false, false, false},
        {"x*(1+x)", false, true, false},
        {"x^-2", false, false, true},
        {"x-", false, false, false},
        {"-sin(x)", true, false, false},
        {"-1", true, false, false},
        {"x*2", false, true, false},
        {"x/2", false, true, false},
        {"2*(x+1)", false, true, false},
        {"(2*x)", false, false, false},
        {"x^2", false, false, true},
        {"x*", false, false, false},
        {"(x^2)", false, false, false},
        {"x^", false, false, false},
        {"", false, false, false},
        // nested deeper than a block of sixteen is wide
        {Joined({std::string(18, '('), "x", std::string(18, ')'), "-x"}), true, false, false},
        {Joined({std::string(18, '('), "x-", std::string(17, ')')}), false, false, false}}) {
    const ExprString s(c.text);
    EXPECT_EQ(HasTopLevelSum(budget, s), c.sum) << c.text;
    EXPECT_EQ(HasTopLevelProduct(budget, s), c.product) << c.text;
    EXPECT_EQ(HasTopLevelPower(budget, s), c.power) << c.text;
  }
}

// With room for a scan of any depth the predicates read only the
// parentheses, signs and operators; near the end of the stack budget they
// scan. Both answer alike, across the edges of eight-character words too.
TEST_F(Scanners, PredicatesAnswerAlikeWithAndWithoutRoomToSpare) {
  // Eight letters fill one word exactly. Seven of them put the operator in the word's last place,
  // all eight put it first in the next word, and so a mistake at the edge would show.
  const std::string letters = "abcdefgh";
  // A sign after E is part of a number only if digits come before the E: x2E-3 is no sum, xE-3 is
  // one.
  for (const PredicateCase& c :
       {PredicateCase{"x-1", true, false, false},
        {"2E-3", false, false, false},
        {"2E-3+x", true, false, false},
        {"x2E-3", false, false, false},
        {"xE-3", true, false, false},
        {"2.5.E-3", true, false, false},
        {"x*-1", false, true, false},
        {"x^-1", false, false, true},
        {"x/-1", false, true, false},
        {"x^-1+2", true, false, true},
        {")+x", true, false, false},
        {"x)", false, false, false},
        {"x)+1", true, false, false},
        {"x)*2", false, true, false},
        {")*2", false, true, false},
        {"(a+b)-", false, false, false},
        {"((a+b)-(c))", false, false, false},
        {"(a+b", false, false, false},
        {"(a*b^c", false, false, false},
        {"a+(b", true, false, false},
        {"(a)*(b)^c", false, true, true},
        {"((a)*b)^", false, false, false},
        {letters.substr(0, 7) + "+x", true, false, false},
        {letters + "+x", true, false, false},
        {letters + "*x", false, true, false},
        {"(" + letters + ")+x", true, false, false},
        {"(" + letters + "-" + letters + ")*" + letters + "-", false, true, false},
        {"(" + letters + "-" + letters + ")*" + letters + "-x", true, true, false},
        {"(" + letters + "^" + letters + ")/" + letters, false, true, false},
        {std::string(200, 'x') + "-x", true, false, false},
        {std::string(200, 'x') + "^x", false, false, true},
        // across the edges of sixteen-character blocks, a group ending in the
        // next block
        {Joined({letters, letters.substr(0, 7), "+x"}), true, false, false},
        {Joined({letters, letters, "+x"}), true, false, false},
        {Joined({letters, letters.substr(0, 7), "*-x"}), false, true, false},
        {Joined({"(", letters, letters, ")+x"}), true, false, false},
        {Joined({"(", letters, letters, "+x"}), false, false, false},
        // at the end of a full buffer, where the last block begins early
        {Joined({std::string(245, 'x'), ")+x"}), true, false, false},
        {Joined({"(", std::string(243, 'x'), ")+x"}), true, false, false},
        {Joined({"(", std::string(238, 'x'), ")(x)-x"}), true, false, false},
        {Joined({"(", std::string(238, 'x'), "(x)-x)"}), false, false, false},
        {Joined({std::string(250, 'x'), "*-x"}), false, true, false},
        {Joined({std::string(250, 'x'), "2E-3"}), false, false, false}}) {
    const ExprString s(c.text);
    Budget roomy;
    Budget tight;
    // Leaves room for one predicate, one scanner and four group skips. That is too little for a
    // scan of any depth, so the predicates have to scan, yet enough for this table, whose groups
    // nest at most two deep. A row with deeper nesting may need a larger allowance here.
    const StackCharge nearTheEnd(tight, Budget::kMostReservedStack - stack_charges::kPredicate -
                                            stack_charges::kScanner -
                                            4 * stack_charges::kGroupSkip);
    // The pointer hides the fixture's budget of the same name, which has no part in this test.
    for (Budget* budget : {&roomy, &tight}) {
      EXPECT_EQ(HasTopLevelSum(*budget, s), c.sum) << c.text;
      EXPECT_EQ(HasTopLevelProduct(*budget, s), c.product) << c.text;
      EXPECT_EQ(HasTopLevelPower(*budget, s), c.power) << c.text;
      // A failed budget makes the predicates answer false, so without this check a row expecting
      // three times false could pass without any scan.
      EXPECT_FALSE(budget->Failed()) << c.text;
    }
  }
}

TEST_F(Scanners, PredicatesAnswerFalseOnceTheDerivationFailed) {
  budget.FailOnStack();
  // Each text would give true with a working budget, so the false comes from the failure alone. A
  // false answer therefore proves the absence of an operator only while the budget has not failed.
  EXPECT_FALSE(HasTopLevelSum(budget, ExprString("x+1")));
  EXPECT_FALSE(HasTopLevelProduct(budget, ExprString("x*1")));
  EXPECT_FALSE(HasTopLevelPower(budget, ExprString("x^1")));
}

}  // namespace
}  // namespace derive
