// Expressions as quotients of polynomials in their parts: each quotient in
// lowest terms, the powers of a root taken back to its radicand, and the
// survey that tells which expressions a normal form may shorten.

#include "rational_function.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canonical.h"
#include "layout.h"
#include "reader.h"
#include "survey.h"
#include "text_writer.h"

namespace derive::simplify {
namespace {

// The canonical form of a derivative text.
Expr CanonicalOf(Arena& arena, const std::string& text) {
  const MaybeExpr read = Read(arena, text);
  EXPECT_TRUE(read) << text;
  const MaybeExpr canonical = Canonical(arena, *read);
  EXPECT_TRUE(canonical) << text;
  return *canonical;
}

std::string TextOfPolynomial(RationalFunctions& functions, const Polynomial& p) {
  Arena& arena = functions.Nodes();
  const MaybeExpr expanded = functions.Expanded(p);
  if (!expanded) return "(no text)";
  const MaybeExpr canonical = Canonical(arena, *expanded);
  return canonical ? TextOf(LayOut(arena, *canonical)) : "(not canonical)";
}

TEST(RationalFunctions, GiveQuotientsInLowestTerms) {
  struct Row {
    std::string expression;
    std::string numerator;
    std::string denominator;
  };
  for (const Row& row : std::vector<Row>{
           // over one denominator, the common divisor cancelled
           {"1/x+1/x^2", "x+1", "x^2"},
           {"(x^2-1)/(x-1)", "x+1", "1"},
           {"(a*x+a)/(x+1)", "a", "1"},
           {"1/(x-1)-1/(x+1)", "2", "x^2-1"},
           // a fraction below the line cleared
           {"1/(1/x+1)", "x", "x+1"},
           {"-1/(x^2*(1/x^2+1))", "-1", "x^2+1"},
           // a root's square taken back to its radicand
           {"x^2/sqrt(1-x^2)+sqrt(1-x^2)", "1", "sqrt(1-x^2)"},
           {"sqrt(x)^3/x", "sqrt(x)", "1"},
           // e^(-x) as a power of e^x, a function as a part of its own
           {"2*x/e^x-x^2/e^x", "2*x-x^2", "e^x"},
           {"sin(x)/cos(2*x)+1", "cos(2*x)+sin(x)", "cos(2*x)"},
       }) {
    Arena arena;
    const Expr e = CanonicalOf(arena, row.expression);
    const std::optional<Survey> survey = SurveyOf(e, RationalFunctions::kMostParts);
    ASSERT_TRUE(survey) << row.expression;
    RationalFunctions functions(arena, survey->parts);
    const std::optional<Fraction> f = functions.Of(e);
    ASSERT_TRUE(f) << row.expression;
    EXPECT_EQ(TextOfPolynomial(functions, f->numerator), row.numerator) << row.expression;
    EXPECT_EQ(TextOfPolynomial(functions, f->denominator), row.denominator) << row.expression;
  }
}

TEST(RationalFunctions, SurveyTellsWhatANormalFormMayShorten) {
  struct Row {
    std::string expression;
    bool counted;  // no more parts than the normal form takes
    bool promising;
    bool bareFunction;
  };
  for (const Row& row : std::vector<Row>{
           {"6*x+2", true, false, false},
           {"cos(x)/x^2-2*sin(x)/x^3", true, true, false},
           {"2*(x-1)*(x+1)+(x+1)^2", true, true, false},
           {"2*x*cos(x)^2-2*x*sin(x)^2", true, true, false},
           {"-1/(x^2*(1/x^2+1))", true, true, false},
           {"ln(x)+1/x+1/x^2", true, true, true},
           {"a*sin(x)+b*cos(x)+tan(x)+ln(x)+c*x/(x+1)+k", false, false, false},
       }) {
    Arena arena;
    const std::optional<Survey> survey =
        SurveyOf(CanonicalOf(arena, row.expression), RationalFunctions::kMostParts);
    ASSERT_EQ(survey.has_value(), row.counted) << row.expression;
    if (!survey) continue;
    EXPECT_EQ(survey->promising, row.promising) << row.expression;
    EXPECT_EQ(survey->bareFunction, row.bareFunction) << row.expression;
  }
}

// A root's power moved through its radicand to where the radicand cancels.
TEST(RationalFunctions, MoveARootWhereItsRadicandCancels) {
  Arena arena;
  const Expr e = CanonicalOf(arena, "3*(5*x^2*(1-x^2)^(3/2)+(1-x^2)^(5/2))/(1-x^2)^5");
  const std::optional<Survey> survey = SurveyOf(e, RationalFunctions::kMostParts);
  ASSERT_TRUE(survey);
  RationalFunctions functions(arena, survey->parts);
  const std::optional<Fraction> f = functions.Of(e);
  ASSERT_TRUE(f);
  EXPECT_EQ(TextOfPolynomial(functions, f->numerator), "12*x^2*sqrt(1-x^2)+3*sqrt(1-x^2)");
  const std::vector<Fraction> moved = functions.WithRootsMoved(*f);
  ASSERT_EQ(moved.size(), 1U);
  EXPECT_EQ(TextOfPolynomial(functions, moved[0].numerator), "-12*x^2-3");
  EXPECT_EQ(TextOfPolynomial(functions, moved[0].denominator),
            "x^6*sqrt(1-x^2)-3*x^4*sqrt(1-x^2)+3*x^2*sqrt(1-x^2)-sqrt(1-x^2)");
}

// Beyond the bounds there is no quotient, rather than a slow one.
TEST(RationalFunctions, RefuseWhatIsTooLongToWorkThrough) {
  for (const std::string expression : {"(x+a)^8*(x+b)^8", "(x^7+x^6+x^5+x^4+x^3+x^2+x+1)^8"}) {
    Arena arena;
    const Expr e = CanonicalOf(arena, expression);
    const std::optional<Survey> survey = SurveyOf(e, RationalFunctions::kMostParts);
    ASSERT_TRUE(survey) << expression;
    RationalFunctions functions(arena, survey->parts);
    EXPECT_FALSE(functions.Of(e)) << expression;
  }
}

}  // namespace
}  // namespace derive::simplify
