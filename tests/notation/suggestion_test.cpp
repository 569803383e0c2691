// The hints for a piece that no rule knew, from the piece the engine
// reports.

#include "notation/suggestion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "derive/derive.h"

namespace derive::notation {
namespace {

// Ties the hint to the engine: each expression is derived to see which piece it reports as
// unknown, then the hint for that piece is checked. The piece can be smaller than the expression,
// as cot(2*x) is in x+cot(2*x).
TEST(Suggestion, ReadsTheUnknownPieceInTheCommonNotation) {
  struct Case {
    std::string expression;
    std::string piece;  // what the engine reports
    std::optional<std::string> suggestion;
  };
  // Having a translation is not enough for a hint: the common notation reads foo(x) as f*o*o*(x),
  // yet none is expected.
  for (const Case& c : std::vector<Case>{
           {"x*exp(x)", "exp(x)", "did you mean 'e^(x)'? --common reads exp"},
           {"log(x)+x", "log(x)", "did you mean 'ln(x)'? --common reads log"},
           {"asin(x)^2", "asin(x)", "did you mean 'arcsin(x)'? --common reads asin"},
           {"x+cot(2*x)", "cot(2*x)", "did you mean 'cotan(2*x)'? --common reads cot"},
           {"exp(sin(x))", "exp(sin(x))", "did you mean 'e^(sin(x))'? --common reads exp"},
           {"2x", "2x", "did you mean '2*x'? --common reads implicit products"},
           {"xsin(x)", "xsin(x)", "did you mean 'x*sin(x)'? --common reads implicit products"},
           // nothing the common notation would read better
           {"foo(x)", "foo(x)", std::nullopt},
           {"sin(foo(x))", "foo(x)", std::nullopt},
           {"exp(f(x))", "exp(f(x))", std::nullopt},
           {"sinn(x)", "sinn(x)", std::nullopt},
           {"SIN(x)", "SIN(x)", std::nullopt},
           {"expx", "expx", std::nullopt},
       }) {
    const Derivation derivation = Derive(ExprString(c.expression));
    // Stops the whole test, as the piece is only worth comparing when no rule was found.
    ASSERT_TRUE(derivation.noRule) << c.expression;
    EXPECT_EQ(derivation.unknownPiece.View(), c.piece) << c.expression;
    // Takes the piece from the table, not the engine's, so a wrong report above does not change
    // what is checked here.
    EXPECT_EQ(SuggestionFor(c.piece), c.suggestion) << c.expression;
  }
}

// These strings go straight to SuggestionFor, without a derivation first.
TEST(Suggestion, NamesWhatTheCommonNotationReadsOtherwise) {
  EXPECT_EQ(SuggestionFor("|x|"), "did you mean 'abs(x)'? --common reads |u| as abs(u)");
  EXPECT_EQ(SuggestionFor("x**2"), "did you mean 'x^2'? --common reads ** as ^");
  EXPECT_EQ(SuggestionFor("x(x+1)"), std::nullopt);
  EXPECT_EQ(SuggestionFor("sin(x)"), std::nullopt);
  // read otherwise, but for no reason a hint could name
  EXPECT_EQ(SuggestionFor("x/2/3"), std::nullopt);
  // The translation only drops the sign, giving x, just as x/2/3 only gains parentheses as
  // (x/2)/3.
  EXPECT_EQ(SuggestionFor("+x"), std::nullopt);
}

}  // namespace
}  // namespace derive::notation
