// What Derive tells beside the text: why a derivation failed, and which
// piece, if any, no rule knew.

#include <gtest/gtest.h>

#include <string>

#include "case_table.h"
#include "derive/derive.h"

namespace derive {
namespace {

std::string Nest(const std::string& function, int depth) {
  std::string text = "x";
  for (int i = 0; i < depth; ++i) text = function + "(" + text + ")";
  return text;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct ReportCase {
  std::string input;
  FailureCause cause;
  std::string unknownPiece;  // empty: every piece had a rule
};

TEST(DerivationReport, NamesTheCauseAndTheFirstPieceWithoutARule) {
  const ReportCase kCases[] = {
      {"x*sin(x)", FailureCause::kNone, ""},
      {"", FailureCause::kEmptyInput, ""},
      {"   ", FailureCause::kNone, ""},
      {Nest("sin", 10), FailureCause::kLength, ""},
      {std::string(200, '-') + "x", FailureCause::kNone, ""},
      {Repeat("ln", 127) + "x", FailureCause::kStackBudget, ""},
      {"exp(x)", FailureCause::kNone, "exp(x)"},
      {"x*exp(x)", FailureCause::kNone, "exp(x)"},
      {"2x", FailureCause::kNone, "2x"},
      // A function name that runs into an unknown piece is part of it.
      {"sinn(x)", FailureCause::kNone, "sinn(x)"},
      {"lnsinn(x)", FailureCause::kNone, "lnsinn(x)"},
      {"sin(foo(x))", FailureCause::kNone, "foo(x)"},
      {"sin2x", FailureCause::kNone, "2x"},
      // The first of several, as the engine saw it after folding signs.
      {"foo(x) + - bar(x)", FailureCause::kNone, "foo(x)"},
      {"x^2+EXP(x)*sinn(x)", FailureCause::kNone, "EXP(x)"},
  };
  for (const ReportCase& c : kCases) {
    SCOPED_TRACE(c.input);
    const Derivation derivation = Derive(ExprString(c.input));
    EXPECT_EQ(derivation.failed, c.cause != FailureCause::kNone);
    EXPECT_EQ(derivation.cause, c.cause);
    EXPECT_EQ(derivation.noRule, !c.unknownPiece.empty());
    EXPECT_EQ(derivation.unknownPiece.View(), c.unknownPiece);
    if (derivation.failed) {
      EXPECT_TRUE(derivation.text.Empty());
    }
  }
}

TEST(DerivationReport, ANewDerivationForgetsTheLastOnesReport) {
  EXPECT_TRUE(Derive(ExprString("foo(x)")).noRule);
  EXPECT_TRUE(Derive(ExprString(Nest("sin", 10))).failed);
  const Derivation clean = Derive(ExprString("x^2"));
  EXPECT_FALSE(clean.failed);
  EXPECT_FALSE(clean.noRule);
  EXPECT_TRUE(clean.unknownPiece.Empty());
}

// Every row of the case table: Derive gives exactly DeriveExpression's text.
TEST(DerivationReport, GivesTheSameTextAsDeriveExpression) {
  for (const testing::DerivativeCase& c : testing::ReadCaseTable(DERIVE_CASES_FILE)) {
    bool failed = false;
    const ExprString text = DeriveExpression(ExprString(c.input), failed);
    const Derivation derivation = Derive(ExprString(c.input));
    EXPECT_EQ(derivation.failed, failed) << c.input;
    EXPECT_EQ(derivation.text.View(), text.View()) << c.input;
  }
}

}  // namespace
}  // namespace derive
