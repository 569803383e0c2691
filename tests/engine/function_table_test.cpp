/*
 * Checks the table of function rules and the lookup of names at the start of a text. FindFunction
 * returns the rule whose name begins a factor, while NameFinder searches an array of names and
 * returns an index. The tests cover the order of the table, its prefix matching and the case
 * table's rows for each rule. They share no mutable state.
 */
#include <gtest/gtest.h>

#include <set>

#include "case_table.h"
#include "catalog/name_finder.h"
#include "rules/function_table.h"

namespace derive {
namespace {

using std::string_view_literals::operator""sv;

TEST(FunctionTable, LongerNamesAreTriedBeforeTheNamesTheyExtend) {
  // Compares each name with those before it. Were "sin" listed ahead of "sinh", the later name
  // would start with the earlier one and the check would fail. A name listed twice fails too,
  // since a text starts with itself.
  for (std::size_t later = 0; later < kFunctionRules.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      EXPECT_FALSE(kFunctionRules[later].name.starts_with(kFunctionRules[earlier].name))
          << kFunctionRules[later].name << " is shadowed by " << kFunctionRules[earlier].name;
    }
  }
}

TEST(FunctionTable, EachNameOnceSixteenUseTheNormalisedArgument) {
  std::set<std::string_view> names;
  int usingS = 0;
  for (const FunctionRule& rule : kFunctionRules) {
    names.insert(rule.name);
    usingS += rule.UsesS() ? 1 : 0;
  }
  // The set drops duplicates, so the sizes agree only when no name repeats.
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
  // Matching is case-sensitive, and a text that is only the beginning of a name, as "l" is of
  // "ln", finds nothing.
  EXPECT_EQ(FindFunction("SIN(x)"), nullptr);
  EXPECT_EQ(FindFunction("exp(x)"), nullptr);
  EXPECT_EQ(FindFunction("l"), nullptr);
}

// Names longer than a word are compared whole: past their eighth letter,
// and past "arc" and eight more, among names that share their first word.
TEST(NameFinder, ComparesNamesWholeWhateverTheirLength) {
  static constexpr std::array<std::string_view, 6> kNames = {
      "lambertwx", "arclambertwxy", "abcdefghij", "abcdefghik", "arcsinh", "ln"};
  using Finder = NameFinder<kNames.size()>;
  static constexpr Finder kFinder(kNames);
  constexpr std::size_t kNone = Finder::kNotFound;
  struct Row {
    std::string_view text;
    std::size_t found;
  };
  // A name needs only to begin the text, so "lambertwxyz" finds entry 0. The view cut to eight
  // letters still has the 'x' behind it in memory, so a search that read past the view's end would
  // wrongly match.
  const Row rows[] = {
      {"lambertwx(x)", 0},     {"lambertwx", 0},
      {"lambertwxyz", 0},      {"lambertwz(x)", kNone},
      {"lambertw(x)", kNone},  {"lambertwx"sv.substr(0, 8), kNone},
      {"arclambertwxy(x)", 1}, {"arclambertwxz(x)", kNone},
      {"arclambertwx", kNone}, {"abcdefghij", 2},
      {"abcdefghik", 3},       {"abcdefghil", kNone},
      {"arcsinhx", 4},         {"lnx", 5},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(kFinder.Find(row.text), row.found) << row.text;
  }
}

// A function added to the table comes with rows of its own in the case
// table: one whose argument is x alone (the template for a derivative of
// "1") and one with any other argument.
TEST(FunctionTable, EveryFunctionHasRowsForBothOfItsTemplates) {
  const std::vector<testing::DerivativeCase> rows = testing::ReadCaseTable(DERIVE_CASES_FILE);
  // An unopened file yields no rows, and this stops the test before it blames each function in
  // turn.
  ASSERT_FALSE(rows.empty());
  for (const FunctionRule& rule : kFunctionRules) {
    int plain = 0;
    int other = 0;
    for (const testing::DerivativeCase& row : rows) {
      // Compares addresses, so a row counts only for the very entry found: "sinh(x)" counts for
      // sinh and not for sin.
      if (FindFunction(row.input) != &rule) continue;
      const std::string_view argument = std::string_view(row.input).substr(rule.name.size());
      (argument == "(x)" || argument == "x" ? plain : other) += 1;
    }
    EXPECT_GT(plain, 0) << rule.name << " has no row such as " << rule.name << "(x)";
    EXPECT_GT(other, 0) << rule.name << " has no row with another argument";
  }
}

}  // namespace
}  // namespace derive
