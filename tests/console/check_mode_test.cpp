// --check F G: silent and 0 when G is F's derivative of the order asked
// for, else 1 with the reason: where the two differ, a fault of either
// expression, or F without a derivative.

#include "check_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_stream.h"

namespace derive::console {
namespace {

struct CheckCase {
  const char* function;
  const char* claimed;
  int order;
  const char* variables;
  bool common;
  ExitStatus status;
  const char* said;  // the diagnostics, each line whole
};

TEST(CheckMode, SaysWhetherAndWhereTheDerivativeDiffers) {
  const CheckCase kCases[] = {
      {"x^2", "2*x", 1, "x", false, ExitStatus::kSuccess, ""},
      // written otherwise, simplified or not, and a/b/c read as derive reads it
      {"x*sin(x)", "x*cos(x)+sin(x)", 1, "x", false, ExitStatus::kSuccess, ""},
      {"x/(x+1)", "1/(x+1)^2", 1, "x", false, ExitStatus::kSuccess, ""},
      {"ln(x)", "1/x", 1, "x", false, ExitStatus::kSuccess, ""},
      {"x^3", "3*x", 1, "x", false, ExitStatus::kNoDerivative,
       "derive: at x = 0.5: expected 0.75, got 1.5\n"},
      {"x^3", "6*x", 2, "xx", false, ExitStatus::kSuccess, ""},
      {"x^3", "3*x^2", 2, "xx", false, ExitStatus::kNoDerivative,
       "derive: at x = 0.5: expected 3, got 0.75\n"},
      {"sin(2x)", "2cos(2x)", 1, "x", true, ExitStatus::kSuccess, ""},
      // the plain second derivative passes 255 characters, the one of the
      // simplified first does not
      {"(0.5*x^2-x)*cotanh(4*x^4+x)",
       "(x^2-2*x)*(16*x^3+1)^2*cosh(4*x^4+x)/sinh(4*x^4+x)^3-24*x^2*(x^2-2*x)/"
       "sinh(4*x^4+x)^2-(x-1)*"
       "(32*x^3+2)/sinh(4*x^4+x)^2+cotanh(4*x^4+x)",
       2, "xx", false, ExitStatus::kSuccess, ""},
      {"x*y^2", "2*x*y", 1, "y", false, ExitStatus::kSuccess, ""},
      {"x*y^2", "2*y", 2, "yx", false, ExitStatus::kSuccess, ""},
      {"foo(x)", "x", 1, "x", false, ExitStatus::kNoDerivative,
       "derive: argument 1: no rule for 'foo(x)'\n"},
      {"x", "x^^2", 1, "x", false, ExitStatus::kNoDerivative,
       "derive: argument 2:3: two operators in a row: '^^'\n"},
      {"x", "2x", 1, "x", false, ExitStatus::kNoDerivative,
       "derive: argument 2: no expression whose values derive can work out\n"},
      {"x", "foo(x)", 1, "x", false, ExitStatus::kNoDerivative,
       "derive: argument 2: no expression whose values derive can work out\n"},
  };
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.function << " and " << c.claimed << ", order " << c.order);
    LineForm form;
    form.order = c.order;
    form.variables = c.variables;
    form.common = c.common;
    MemoryByteSink errors;
    Diagnostics diagnostics(errors);
    EXPECT_EQ(CheckDerivative(c.function, c.claimed, form, diagnostics), c.status);
    EXPECT_EQ(errors.Contents(), c.said);
  }
}

}  // namespace
}  // namespace derive::console
