// The tokens of a line as typed: kinds, texts and byte columns.

#include "notation/token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace derive::notation {
namespace {

// A token as "kind:text@column", the kind as one letter.
std::string Described(const Token& token) {
  constexpr char kKinds[] = "nNo*()|?";
  return std::string(1, kKinds[static_cast<int>(token.kind)]) + ':' + std::string(token.text) +
         '@' + std::to_string(token.column);
}

std::string Tokens(const std::string& line) {
  std::string described;
  for (const Token& token : Tokenize(line)) {
    if (!described.empty()) described += ' ';
    described += Described(token);
  }
  return described;
}

TEST(Tokenizer, SplitsALineIntoTokensWithTheirColumns) {
  struct Case {
    std::string line;
    std::string tokens;
  };
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"   ", ""},
           {"x*sin(x)", "N:x@1 o:*@2 N:sin@3 (:(@6 N:x@7 ):)@8"},
           {" 2 x", "n:2@2 N:x@4"},
           {"x**2", "N:x@1 *:**@2 n:2@4"},
           {"x***2", "N:x@1 *:**@2 o:*@4 n:2@5"},
           {"|x|", "|:|@1 N:x@2 |:|@3"},
           // numbers: a point, an exponent after a capital E, malformed runs
           {"2.5E-3*x", "n:2.5E-3@1 o:*@7 N:x@8"},
           {".5 3. 1E3 2E+1", "n:.5@1 n:3.@4 n:1E3@7 n:2E+1@11"},
           {"1..2 1.2.3 1,5", "n:1..2@1 n:1.2.3@6 n:1,5@12"},
           // an E with no digits behind is a letter, so is a small e
           {"2E+x", "n:2@1 N:E@2 o:+@3 N:x@4"},
           {"2e3", "n:2@1 N:e@2 n:3@3"},
           // a comma that is not between digits is no part of a number
           {"1, 5", "n:1@1 ?:,@2 n:5@4"},
           // one token per UTF-8 sequence, one per stray byte; columns count bytes
           {"2\xCF\x80x", "n:2@1 ?:\xCF\x80@2 N:x@4"},
           {"x\t\xFF", "N:x@1 ?:\t@2 ?:\xFF@3"},
       }) {
    EXPECT_EQ(Tokens(c.line), c.tokens) << c.line;
  }
}

TEST(Tokenizer, TellsNumbersFromRunsThatOnlyLookLikeOne) {
  for (const char* number : {"2", "2.5", ".5", "3.", "007", "2.5E-3", "1E3", ".5E-1"}) {
    EXPECT_TRUE(IsWellFormedNumber(number)) << number;
  }
  for (const char* run : {".", "..", "1..2", "1.2.3", "1,5", ".E3"}) {
    EXPECT_FALSE(IsWellFormedNumber(run)) << run;
  }
}

}  // namespace
}  // namespace derive::notation
