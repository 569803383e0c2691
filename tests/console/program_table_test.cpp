// The table of whole inputs, fed in one session to the built program: every
// row must print exactly its echo and result lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "case_table.h"

namespace {

using derive::testing::DerivativeCase;
using derive::testing::kFailed;

constexpr std::string_view kPrompt = "Give an expression to derive or type 'end' to exit: ";

// What the program prints for one row.
std::string ExpectedCycle(const DerivativeCase& row) {
  std::string cycle(kPrompt);
  // A failed row has no echo line: ERROR follows the prompt directly, since the prompt ends
  // without a line break.
  if (row.expected == kFailed) return cycle + "ERROR\r\n";
  cycle += "f(x) = " + row.input + "\r\n";
  // An empty expected derivative leaves only the echo line, which differs from a kFailed row.
  if (!row.expected.empty()) cycle += "f'(x) = " + row.expected + "\r\n";
  return cycle;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ProgramTable, EveryRowThroughTheRealProgram) {
  std::vector<DerivativeCase> rows = derive::testing::ReadCaseTable(DERIVE_CASES_FILE);
  // ReadCaseTable returns no rows when the file can't be opened, so this keeps an empty table from
  // passing.
  ASSERT_GT(rows.size(), 100u);
  // "end" stops the session, so it comes last.
  std::erase_if(rows, [](const DerivativeCase& row) { return row.input == "end"; });
  // The closing row is still echoed and derived, to 0; its line number 0 marks it as added here.
  rows.push_back({"end", "0", 0});

  const std::filesystem::path folder = std::filesystem::path(PROGRAM_TABLE_DIR);
  std::filesystem::create_directories(folder);
  const std::filesystem::path input = folder / "table.in";
  const std::filesystem::path output = folder / "table.out";
  {
    // The inner scope closes the stream, so every row is flushed before the program reads the
    // file.
    std::ofstream file(input, std::ios::binary);
    for (const DerivativeCase& row : rows) file << row.input << "\r\n";
  }
  const std::string command = std::string("\"") + DERIVE_BINARY + "\" < \"" + input.string() +
                              "\" > \"" + output.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::string actual = ReadFile(output);
  std::size_t at = 0;
  for (const DerivativeCase& row : rows) {
    const std::string expected = ExpectedCycle(row);
    // A mismatch must stop the test, because later offsets build on this one. Each full match also
    // keeps `at` within `actual`, as substr requires.
    ASSERT_EQ(actual.substr(at, expected.size()), expected)
        << "input '" << row.input << "' (table line " << row.line << ")";
    at += expected.size();
  }
  EXPECT_EQ(at, actual.size()) << "the program printed more than the table asks";
}

}  // namespace
