// The check of a learner's answer: equal by the values, with or without the
// same simplified form, and the first point of the sample where the values
// differ, told as the console and the page tell it.

#include "check/answer_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expression.h"

namespace derive::check {
namespace {

struct Case {
  std::string expected;  // the derivative as derive writes it
  std::string answer;    // in derive's language
  Verdict verdict;
  bool sameForm;
  std::string difference;  // DescribeDifference's, when they differ
};

TEST(AnswerCheck, TellsEqualAnswersAndWhereOthersDiffer) {
  for (const Case& c : std::vector<Case>{
           // the same form once simplified, in any order of terms
           {"sin(x)+x*cos(x)", "sin(x)+x*cos(x)", Verdict::kEqual, true, ""},
           {"sin(x)+x*cos(x)", "x*cos(x)+sin(x)", Verdict::kEqual, true, ""},
           {"x+x", "2*x", Verdict::kEqual, true, ""},
           // ... and by the identities of sines and cosines it knows
           {"2*sin(x)*cos(x)", "sin(2*x)", Verdict::kEqual, true, ""},
           // an identity the simplifier does not know: equal by the values
           {"cos(x)^2-sin(x)^2", "cos(2*x)", Verdict::kEqual, false, ""},
           // the first readable point where the values part
           {"3*x^2+1", "3*x", Verdict::kDifferent, false, "at x = 0.5: expected 1.75, got 1.5"},
           {"sin(x)+x*cos(x)", "cos(x)", Verdict::kDifferent, false,
            "at x = 0.5: expected 0.918216819549, got 0.87758256189"},
           // points outside the derivative's domain are not compared
           {"1/(2*sqrt(x))", "0.5*x^-0.5", Verdict::kEqual, true, ""},
           // an answer undefined where the derivative has a value, though
           // simplifying makes the two one form
           {"1", "sqrt(x)^2/x", Verdict::kDifferent, true,
            "at x = -0.5: expected 1, got undefined"},
           // other letters are constants with values of their own
           {"2*a*x", "a*x*2", Verdict::kEqual, true, ""},
           {"2*a*x", "2*x", Verdict::kDifferent, false, "at x = 0.5: expected 1.3, got 1"},
           // the answer is read as derive reads an input: x/2/3 is x/(2/3)
           {"x/3", "x/2/3", Verdict::kDifferent, false,
            "at x = 0.5: expected 0.166666666667, got 0.75"},
           {"x/3", "(x/2)*2/3", Verdict::kEqual, true, ""},
           // the common notation's pi is the number
           {"2*pi*x", "pi*x*2", Verdict::kEqual, true, ""},
           // nothing to read, or nothing to compare
           {"2*x", "x+", Verdict::kUnreadable, false, ""},
           {"2*x", "", Verdict::kUnreadable, false, ""},
           {"-x/sqrt(-x^2-1)", "x", Verdict::kUndecided, false, ""},
           {"-x/sqrt(-x^2-1)", "-x/sqrt(-1-x^2)", Verdict::kEqual, true, ""},
       }) {
    SCOPED_TRACE(c.expected + " against " + c.answer);
    simplify::Arena arena;
    const AnswerCheck check = CheckAnswer(arena, c.expected, c.answer);
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_EQ(check.sameForm, c.sameForm);
    ASSERT_EQ(check.difference.has_value(), !c.difference.empty());
    if (check.difference) {
      EXPECT_EQ(DescribeDifference(*check.difference), c.difference);
    }
  }
}

TEST(AnswerCheck, ComparesFunctionsOfTheVariableGiven) {
  simplify::Arena arena;
  EXPECT_EQ(CheckAnswer(arena, "2*t", "t+t", 't').verdict, Verdict::kEqual);
  // x is then a constant, with a value of its own
  const AnswerCheck check = CheckAnswer(arena, "2*t", "2*x", 't');
  ASSERT_TRUE(check.difference.has_value());
  EXPECT_EQ(DescribeDifference(*check.difference, 't'), "at t = 0.5: expected 1, got 13.5066");
}

}  // namespace
}  // namespace derive::check
