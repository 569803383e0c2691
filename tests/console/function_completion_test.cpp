/*
 * Exercises tab-completion lookup and the layout of the names it lists. CompleteFunctionName gives
 * back the names that begin with a word, plus the letters they all share beyond it. One test runs
 * it over a table of words, another gives it an empty word and compares the result with the
 * catalog. NameColumns is tested apart from it, on hand-written names and widths.
 */
#include "function_completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/functions.h"

namespace derive::console {
namespace {

using Names = std::vector<std::string_view>;

TEST(FunctionCompletion, FindsTheNamesThatBeginWithTheWord) {
  struct Case {
    const char* word;
    std::string_view addition;
    Names names;
  };
  // For "arccot" both names go on with "an", so that is added; for "sin" nothing is, since "sin"
  // is itself a match and sets the common part.
  const Case kCases[] = {
      {"sq", "rt", {"sqrt"}},
      {"ln", "", {"ln"}},
      {"arccot", "an", {"arccotan", "arccotanh"}},
      {"sin", "", {"sin", "sinh"}},
      {"co", "", {"cos", "cosec", "cosech", "cosh", "cotan", "cotanh"}},
      {"x", "", {}},
      {"sinx", "", {}},
      {"SIN", "", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.word);
    const FunctionCompletion completion = CompleteFunctionName(c.word);
    EXPECT_EQ(completion.addition, c.addition);
    EXPECT_EQ(completion.names, c.names);
  }
}

TEST(FunctionCompletion, NoWordBeginsEveryName) {
  const FunctionCompletion completion = CompleteFunctionName("");
  EXPECT_EQ(completion.addition, "");
  // Equal counts and every catalog name found leave no room for strays, provided the catalog's
  // names differ.
  ASSERT_EQ(completion.names.size(), catalog::kFunctionCount);
  EXPECT_TRUE(std::is_sorted(completion.names.begin(), completion.names.end()));
  for (const catalog::Function& function : catalog::kFunctions) {
    EXPECT_NE(std::find(completion.names.begin(), completion.names.end(), function.name),
              completion.names.end())
        << function.name;
  }
}

TEST(FunctionCompletion, ListsNamesInColumnsDownTheWidth) {
  struct Case {
    const char* name;
    Names names;
    int width;
    std::string text;
  };
  // At width 15 the five names take three columns: 3+2, 3+2 and 3 make 13. The three short names
  // need exactly 2+2+2+2+2 = 10, so a gap after the last would not fit.
  const Case kCases[] = {
      {"one row", {"sin", "sinh"}, 80, "sin   sinh\n"},
      {"down before across",
       {"abs", "cos", "ln", "sec", "sin"},
       15,
       "abs  ln   sin\n"
       "cos  sec\n"},
      {"the last column needs no gap", {"ab", "cd", "ef"}, 10, "ab  cd  ef\n"},
      {"one name a row where no two fit", {"arccosech", "arcsinh"}, 12, "arccosech\narcsinh\n"},
      {"no width at all", {"ln", "sin"}, 0, "ln\nsin\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameColumns(c.names, c.width), c.text);
  }
}

}  // namespace
}  // namespace derive::console
