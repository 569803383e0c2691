// The README's table of functions and the manual page's list of names say
// what the catalog holds: a row per function with its derivative, the names
// in the order they are tried, and how many there are.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/functions.h"

namespace derive::catalog {
namespace {

std::vector<std::string> LinesOf(const char* path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::string Whole(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The cells of a Markdown table row, with "\|" read as a bar of the cell.
std::vector<std::string> CellsOf(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += row[++i];
    } else if (row[i] == '|') {
      cells.emplace_back(Trimmed(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

// The README's function table, two functions a row: name to derivative.
std::map<std::string, std::string> ReadmeTable(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> table;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != "| function | derivative | function | derivative |") ++i;
  for (i += 2; i < lines.size() && lines[i].starts_with('|'); ++i) {
    const std::vector<std::string> cells = CellsOf(lines[i]);
    for (std::size_t pair = 0; pair + 1 < cells.size(); pair += 2) {
      std::string_view name = cells[pair];
      if (name.empty()) continue;
      // `sin u`
      if (name.starts_with('`')) name = name.substr(1, name.find(' ') - 1);
      table[std::string(name)] = cells[pair + 1];
    }
  }
  return table;
}

TEST(Documentation, ReadmeHasARowForEachFunctionWithItsDerivative) {
  const std::vector<std::string> lines = LinesOf(DERIVE_README_FILE);
  ASSERT_FALSE(lines.empty()) << DERIVE_README_FILE;
  const std::map<std::string, std::string> table = ReadmeTable(lines);
  for (const Function& function : kFunctions) {
    const auto row = table.find(std::string(function.name));
    if (row == table.end()) {
      ADD_FAILURE() << function.name << " has no row in the README's function table";
      continue;
    }
    EXPECT_EQ(row->second, function.documented) << function.name;
  }
  for (const auto& [name, derivative] : table) {
    EXPECT_NE(FunctionNamed(name), nullptr) << "the README's " << name << " is no function";
  }
  EXPECT_NE(Whole(lines).find(std::to_string(kFunctionCount) + " functions,"), std::string::npos)
      << "the README does not say there are " << kFunctionCount << " functions";
}

// ".BR arccosech ," ... ".B tan", "and", ".BR ln ." after "The 27 names are".
TEST(Documentation, ManualNamesEachFunctionInTheOrderTried) {
  const std::vector<std::string> lines = LinesOf(DERIVE_MANUAL_FILE);
  const std::string heading = "The " + std::to_string(kFunctionCount) + " names are";
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  ASSERT_LT(i, lines.size()) << "the manual page has no line \"" << heading << '"';
  std::vector<std::string> names;
  for (++i; i < lines.size() && lines[i] != ".PP"; ++i) {
    std::istringstream words(lines[i]);
    std::string macro;
    std::string name;
    words >> macro >> name;
    if (macro == ".BR" || macro == ".B") names.push_back(name);
  }
  std::vector<std::string> expected;
  for (const Function& function : kFunctions) expected.emplace_back(function.name);
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace derive::catalog
