#include <gtest/gtest.h>

#include <set>

#include "rules/function_table.h"

namespace derive {
namespace {

TEST(FunctionTable, LongerNamesAreTriedBeforeTheNamesTheyExtend) {
  for (std::size_t later = 0; later < kFunctionRules.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      EXPECT_FALSE(kFunctionRules[later].name.starts_with(kFunctionRules[earlier].name))
          << kFunctionRules[later].name << " is shadowed by " << kFunctionRules[earlier].name;
    }
  }
}

TEST(FunctionTable, HoldsEachNameOnceAndSixteenRulesUseTheNormalisedArgument) {
  std::set<std::string_view> names;
  int usingS = 0;
  for (const FunctionRule& rule : kFunctionRules) {
    names.insert(rule.name);
    usingS += rule.UsesS() ? 1 : 0;
  }
  EXPECT_EQ(names.size(), kFunctionCount);
  EXPECT_EQ(usingS, 16);
}

TEST(FunctionTable, FindsTheLongestNameThatBeginsTheFactor) {
  struct Row {
    std::string_view factor, name;
  };
  for (const Row& row : {Row{"sinh(x)", "sinh"}, Row{"sin(x)", "sin"}, Row{"cosech(x)", "cosech"},
                         Row{"cosec(x)", "cosec"}, Row{"arccotanh(x)", "arccotanh"},
                         Row{"arccosh(x)", "arccosh"}, Row{"lnx", "ln"}, Row{"sinx", "sin"}}) {
    const FunctionRule* rule = FindFunction(row.factor);
    ASSERT_NE(rule, nullptr) << row.factor;
    EXPECT_EQ(rule->name, row.name);
  }
  EXPECT_EQ(FindFunction("SIN(x)"), nullptr);
  EXPECT_EQ(FindFunction("exp(x)"), nullptr);
  EXPECT_EQ(FindFunction("l"), nullptr);
}

}  // namespace
}  // namespace derive
