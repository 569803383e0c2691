// doc/notation.md's table of names says what the catalog's aliases are.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "catalog/functions.h"
#include "notation/known_names.h"

namespace derive::notation {
namespace {

// "| `asin` | `arcsin` |" as asin -> arcsin.
void ReadRow(std::string_view row, std::map<std::string, std::string>& names) {
  const std::size_t first = row.find('`');
  const std::size_t firstEnd = row.find('`', first + 1);
  const std::size_t second = row.find('`', firstEnd + 1);
  const std::size_t secondEnd = row.find('`', second + 1);
  if (secondEnd == std::string_view::npos) return;
  // The lengths leave out both backticks: in the row above they sit at 2, 7, 11 and 18, so the
  // name is substr(3, 4) and its meaning substr(12, 6). A name listed twice keeps its last row.
  names[std::string(row.substr(first + 1, firstEnd - first - 1))] =
      std::string(row.substr(second + 1, secondEnd - second - 1));
}

std::map<std::string, std::string> DocumentedAliases() {
  std::ifstream file(DERIVE_NOTATION_DOC);
  // EXPECT, since gtest's ASSERT macros only work in functions that return void.
  EXPECT_TRUE(file) << DERIVE_NOTATION_DOC;
  std::map<std::string, std::string> names;
  std::string line;
  // The header must match to the character. If it is never found, the file is read to its end and
  // the map stays empty, which fails the comparison below.
  while (std::getline(file, line) && line != "| name | derive writes |") {
  }
  std::getline(file, line);  // |---|---|
  while (std::getline(file, line) && line.starts_with('|')) ReadRow(line, names);
  return names;
}

TEST(Documentation, NamesEveryAliasOfTheCatalog) {
  std::map<std::string, std::string> aliases;
  for (const KnownName& known : kKnownNames) {
    if (known.meaning != Meaning::kFunction || known.typed == known.function->name) continue;
    aliases[std::string(known.typed)] = std::string(known.function->name);
  }
  // Without this, an empty catalog would agree with an empty table.
  EXPECT_FALSE(aliases.empty());
  // Equality of whole maps catches both an undocumented alias and a documented one the catalog
  // lacks.
  EXPECT_EQ(DocumentedAliases(), aliases);
}

}  // namespace
}  // namespace derive::notation
