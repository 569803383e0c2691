// Deriving by another letter: which letters may be the variable, the text
// the engine gets, and the derivative mapped back.

#include "notation/variable_swap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "derive/derive.h"

namespace derive::notation {
namespace {

TEST(VariableSwap, TakesOneLetterOtherThanEulersNumber) {
  for (const char* name : {"t", "y", "a", "s", "T", "x"}) {
    EXPECT_EQ(RefusedVariable(name), std::nullopt) << name;
  }
  struct Refusal {
    std::string name;
    std::string why;
  };
  for (const Refusal& c : std::vector<Refusal>{
           {"", "the variable must be one letter, not ''"},
           {"tt", "the variable must be one letter, not 'tt'"},
           {"1", "the variable must be one letter, not '1'"},
           {"\xCF\x84", "the variable must be one letter, not '\xCF\x84'"},
           {"e", "the variable cannot be e, Euler's number"},
           {"E", "the variable cannot be E, a number's exponent"},
       }) {
    EXPECT_EQ(RefusedVariable(c.name), c.why) << c.name;
    if (c.name.size() == 1) {
      EXPECT_EQ(ToEngineVariable("x", c.name[0]).error, c.why);
    }
  }
}

TEST(VariableSwap, GivesTheEngineXForTheVariable) {
  struct Case {
    std::string text;
    char variable;
    std::string forEngine;
    char placeholder;
  };
  for (const Case& c : std::vector<Case>{
           {"t*sin(t)", 't', "x*sin(x)", 'd'},
           {"x*t^2", 't', "d*x^2", 'd'},
           // letters of function names are never swapped
           {"t*tan(t)+cosech(t)", 't', "x*tan(x)+cosech(x)", 'd'},
           {"a*abs(a)*arcsin(a)", 'a', "x*abs(x)*arcsin(x)", 'd'},
           {"sint", 't', "sinx", 'd'},
           // nor pi, and the placeholder is a letter the text does not hold
           {"2*pi*p", 'p', "2*pi*x", 'd'},
           {"x*d+i", 'i', "f*d+x", 'f'},
           // a number's exponent is no letter
           {"2E-3*x*y", 'y', "2E-3*d*x", 'd'},
           // every other letter is a letter of its own
           {"end*n", 'n', "exd*x", 'f'},
           {"x^2", 'x', "x^2", 'x'},
       }) {
    const SwappedText swapped = ToEngineVariable(c.text, c.variable);
    ASSERT_FALSE(swapped.error) << c.text << ": " << *swapped.error;
    EXPECT_EQ(swapped.text, c.forEngine) << c.text;
    EXPECT_EQ(swapped.swap.placeholder, c.placeholder) << c.text;
    EXPECT_EQ(FromEngineVariable(swapped.text, swapped.swap), c.text) << c.text;
  }
}

TEST(VariableSwap, SaysWhenNoPlaceholderIsFree) {
  const std::string allFree = "dfgjkmpuvwyzABCDFGHIJKLMNOPQRSTUVWXYZ";
  const SwappedText swapped = ToEngineVariable(allFree + "*x*t", 't');
  EXPECT_EQ(swapped.error, "no letter is free to stand in for x while deriving by t");
  EXPECT_FALSE(ToEngineVariable(allFree.substr(1) + "*x*t", 't').error);
}

// The whole way: swapped, derived by the engine, mapped back.
TEST(VariableSwap, DerivesByTheVariable) {
  struct Case {
    std::string text;
    char variable;
    std::string derivative;
  };
  for (const Case& c : std::vector<Case>{
           {"t*sin(t)", 't', "sin(t)+t*cos(t)"},
           {"x*t^2", 't', "x*2*t"},
           {"x*t^2", 'x', "t^2"},
           {"sinh(s)*x", 's', "x*cosh(s)"},
           {"e^(a*x)", 'a', "x*e^(a*x)"},
           {"x^2", 'y', "0"},
       }) {
    const SwappedText swapped = ToEngineVariable(c.text, c.variable);
    ASSERT_FALSE(swapped.error) << c.text;
    bool failed = false;
    const ExprString derivative = DeriveExpression(ExprString(swapped.text), failed);
    ASSERT_FALSE(failed) << c.text;
    EXPECT_EQ(FromEngineVariable(derivative.View(), swapped.swap), c.derivative) << c.text;
  }
}

}  // namespace
}  // namespace derive::notation
