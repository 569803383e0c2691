// Writes the numeric check's generated expressions, one a line, for the
// program's batch mode: inputs beyond the corpus for the KaTeX check.

#include <cstdint>
#include <cstdio>
#include <string>

#include "generator.h"

int main() {
  constexpr std::uint64_t kSeed = 0x6b61746578000001ULL;
  constexpr int kExpressions = 3000;
  numeric_check::ExpressionGenerator generator(kSeed);
  for (int i = 0; i < kExpressions; ++i) {
    const std::string expression = generator.Next();
    std::fputs(expression.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
