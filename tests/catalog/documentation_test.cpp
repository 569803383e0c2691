// The README's table of functions and the manual page's list of names say
// what the catalog holds: a row per function with its derivative, the names
// in the order they are tried, and how many there are. And the README and
// doc/ link only to files, and headings, that are there.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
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

// A heading's anchor as Markdown renderers make it: lower case, spaces as
// hyphens, other punctuation left out ("## The real stack": the-real-stack).
std::string AnchorOf(std::string_view heading) {
  std::string anchor;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

bool HasHeading(const std::filesystem::path& file, std::string_view anchor) {
  for (const std::string& line : LinesOf(file.c_str())) {
    const std::size_t hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes == std::string::npos || line[hashes] != ' ') continue;
    if (AnchorOf(std::string_view(line).substr(hashes + 1)) == anchor) return true;
  }
  return false;
}

TEST(Documentation, ReadmeAndDocLinkToFilesAndHeadingsThatAreThere) {
  const std::filesystem::path source = DERIVE_SOURCE_DIR;
  std::vector<std::filesystem::path> documents = {source / "README.md"};
  for (const auto& entry : std::filesystem::directory_iterator(source / "doc")) {
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  }
  ASSERT_GT(documents.size(), 1u) << "no Markdown files in " << (source / "doc");
  std::size_t links = 0;
  for (const std::filesystem::path& document : documents) {
    const std::string text = Whole(LinesOf(document.c_str()));
    for (std::size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
      const std::string target = text.substr(at + 2, text.find(')', at) - at - 2);
      if (target.find("://") != std::string::npos) continue;
      ++links;
      const std::size_t hash = target.find('#');
      const std::filesystem::path file = document.parent_path() / target.substr(0, hash);
      EXPECT_TRUE(std::filesystem::exists(file)) << document << " links to " << target;
      if (hash != std::string::npos && std::filesystem::exists(file)) {
        EXPECT_TRUE(HasHeading(file, target.substr(hash + 1)))
            << document << " links to " << target << ", a heading that is not there";
      }
    }
  }
  EXPECT_GT(links, 0u) << "neither the README nor doc/ holds a link";
}

}  // namespace
}  // namespace derive::catalog
