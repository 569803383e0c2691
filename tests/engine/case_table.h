#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace derive::testing {

// One row of the table of whole inputs: the input and the derivative that
// the program prints for it, or kFailed.
struct DerivativeCase {
  std::string input;
  std::string expected;
  int line = 0;
};

inline constexpr const char* kFailed = "!ERROR";

// Reads rows "input<TAB>derivative"; lines that begin with '#' and empty
// lines are comments.
inline std::vector<DerivativeCase> ReadCaseTable(const std::string& path) {
  std::vector<DerivativeCase> cases;
  std::ifstream file(path, std::ios::binary);
  std::string row;
  int line = 0;
  while (std::getline(file, row)) {
    ++line;
    if (row.empty() || row.front() == '#') continue;
    const std::size_t tab = row.find('\t');
    if (tab == std::string::npos) continue;
    cases.push_back({row.substr(0, tab), row.substr(tab + 1), line});
  }
  return cases;
}

}  // namespace derive::testing
