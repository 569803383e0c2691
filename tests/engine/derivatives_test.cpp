/*
 * Runs each row of the case table through DeriveExpression and compares texts, with a failed
 * derivation represented by kFailed so that failures fit in the same column.
 */
#include <gtest/gtest.h>

#include <string>

#include "case_table.h"
#include "derive/derive.h"

namespace derive {
namespace {

using testing::DerivativeCase;
using testing::kFailed;
using testing::ReadCaseTable;

std::string Derive(const std::string& input) {
  bool failed = false;
  const ExprString result = DeriveExpression(ExprString(input), failed);
  if (failed) {
    EXPECT_TRUE(result.Empty()) << "a failed derivation returns the empty text";
    return kFailed;
  }
  return std::string(result.View());
}

TEST(Derivatives, TableOfWholeInputs) {
  const std::vector<DerivativeCase> cases = ReadCaseTable(DERIVE_CASES_FILE);
  // Without this floor, an empty or shortened table would let the loop pass having checked little
  // or nothing.
  ASSERT_GT(cases.size(), 100u) << "the case table was not found: " << DERIVE_CASES_FILE;
  for (const DerivativeCase& c : cases) {
    EXPECT_EQ(Derive(c.input), c.expected)
        << "input '" << c.input << "' (table line " << c.line << ")";
  }
}

}  // namespace
}  // namespace derive
