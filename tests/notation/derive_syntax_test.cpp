// The syntax check of derive's own language: what it accepts, each fault
// with its column, and the inputs the engine derives today.

#include "notation/derive_syntax.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace derive::notation {
namespace {

TEST(DeriveSyntax, AcceptsWhatTheEngineReads) {
  for (const char* line : {
           "",
           "   ",
           "x",
           "x*sin(x)",
           "(x+1)/(x-1)",
           "e^(2*x)",
           "arctan(x/2)",
           // a sign may follow any operator, and signs may pile up
           "x^-2",
           "x*-y",
           "x/+y",
           "--x",
           "+x",
           "x-+y",
           "-+-x",
           "- x",
           // numbers as the engine reads them
           "2.5E-3*x",
           ".5*x",
           "3.*x",
           "1E3",
           "3E+2*x",
           "007",
           // function names run into their argument, spaces are dropped
           "sinx",
           "sin x",
           "lnlnx",
           "sqrtsinx",
           "sin2",
           "sinpi",
           "s in(x)",
           // names no rule knows, and a number or a letter against x, keep their own path
           "foo(x)",
           "exp(x)",
           "SIN(x)",
           "2x",
           "xsin(x)",
           "(x)(x)",
           "end",
           "g2*x",
           "2E*x",
           "a^b^x",
           "x/x/x",
       }) {
    const std::optional<SyntaxError> fault = CheckSyntax(line);
    EXPECT_FALSE(fault) << line << ": column " << fault->column << ": " << fault->message;
  }
}

TEST(DeriveSyntax, ReportsTheFirstFaultWhereItIs) {
  struct Case {
    std::string line;
    SyntaxError fault;
  };
  for (const Case& c : std::vector<Case>{
           // two operators in a row: the second one's column
           {"x**2", {3, "two operators in a row: '**' (--common reads ** as ^)"}},
           {"x * * 2", {5, "two operators in a row: '**' (--common reads ** as ^)"}},
           {"x^^2", {3, "two operators in a row: '^^'"}},
           {"x*/2", {3, "two operators in a row: '*/'"}},
           {"x+*2", {3, "two operators in a row: '+*'"}},
           {"x^-*2", {4, "two operators in a row: '-*'"}},
           // an operand missing: at the end of the line, its length + 1
           {"x+", {3, "expected an operand after '+'"}},
           {"x^", {3, "expected an operand after '^'"}},
           {"x*", {3, "expected an operand after '*'"}},
           {"x -  ", {6, "expected an operand after '-'"}},
           {"*x", {1, "expected an operand before '*'"}},
           {"(/x)", {2, "expected an operand before '/'"}},
           {"()", {2, "expected an operand after '('"}},
           {"sin()", {5, "expected an operand after '('"}},
           {"(x+)", {4, "expected an operand after '+'"}},
           {"x(", {3, "expected an operand after '('"}},
           // a function name with no argument
           {"sin", {4, "expected an argument after 'sin'"}},
           {"sin*x", {4, "expected an argument after 'sin'"}},
           {"x*sinh+1", {7, "expected an argument after 'sinh'"}},
           {"lnsin", {6, "expected an argument after 'lnsin'"}},
           {"sin^2(x)",
            {4, "expected an argument after 'sin' (--common reads sin^2(x) as sin(x)^2)"}},
           // parentheses: the one left unmatched
           {"(x", {1, "'(' is never closed"}},
           {"sin(x*(x+1)", {4, "'(' is never closed"}},
           {"x)", {2, "unbalanced ')'"}},
           {"sin(x))", {7, "unbalanced ')'"}},
           // numbers: the column where the number begins
           {"1..2*x", {1, "malformed number '1..2'"}},
           {"x*1,5", {3, "malformed number '1,5'"}},
           {"1.2.3", {1, "malformed number '1.2.3'"}},
           {".*x", {1, "malformed number '.'"}},
           {"2E+x", {1, "malformed number '2E+'"}},
           // characters outside the language
           {"|x|", {1, "unexpected character '|' (--common reads |u| as abs(u))"}},
           {"x#", {2, "unexpected character '#'"}},
           {"f(x,y)", {4, "unexpected character ','"}},
           {"2\xCF\x80x", {2, "unexpected character '\xCF\x80'"}},
           {"x\t+1", {2, "unexpected byte 0x09"}},
           {"x\xFF", {2, "unexpected byte 0xff"}},
           // the first of several
           {"x)+(", {2, "unbalanced ')'"}},
           {"(x+", {4, "expected an operand after '+'"}},
       }) {
    EXPECT_EQ(CheckSyntax(c.line), std::optional<SyntaxError>(c.fault)) << c.line;
  }
}

// The first column of each row of a file, lines that begin with '#' left out.
std::vector<std::string> FirstColumn(const char* path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  std::vector<std::string> inputs;
  for (std::string row; std::getline(file, row);) {
    if (row.starts_with('#')) continue;
    inputs.push_back(row.substr(0, row.find('\t')));
  }
  return inputs;
}

// What the engine derives today passes; the rows of the table that are
// there for their missing operand do not.
TEST(DeriveSyntax, PassesTheCorpusAndTheTableOfDerivatives) {
  const std::set<std::string> malformed = {"+", "x+", "x*", "*x", "x/", "/x", "^2", "x^"};
  std::vector<std::string> inputs = FirstColumn(DERIVE_CASES_FILE);
  const std::vector<std::string> corpus = FirstColumn(DERIVE_CORPUS_FILE);
  inputs.insert(inputs.end(), corpus.begin(), corpus.end());
  for (const std::string& input : inputs) {
    EXPECT_EQ(CheckSyntax(input).has_value(), malformed.contains(input)) << input;
  }
}

}  // namespace
}  // namespace derive::notation

namespace derive::notation {
namespace {

// The fast path says a line is well formed only where the whole check
// agrees: over the corpus, the table, and lines made of pieces that sit
// near its edges (names with and without parentheses, exponents, signs).
TEST(DeriveSyntax, TheFastPathNeverPassesAFault) {
  const std::vector<std::string> kPieces = {
      "x",   "a",    "e",   "E",      "2",        ".5",   "1.",  "1E-3",  "2E", "2E+", "sin",
      "lnx", "sqrt", "arc", "cosech", "sinhsinx", "xsin", "(",   ")",     "+",  "-",   "*",
      "/",   "^",    " ",   "1..2",   ",",        "|",    "lnE", "sinx(", "()",
  };
  std::uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state >> 33);
  };
  std::size_t plain = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string line;
    const std::size_t pieces = 1 + next() % 8;
    for (std::size_t k = 0; k < pieces; ++k) line += kPieces[next() % kPieces.size()];
    if (!PlainlyWellFormedForTests(line)) continue;
    ++plain;
    EXPECT_EQ(WholeSyntaxCheckForTests(line), std::nullopt) << "'" << line << "'";
  }
  // The pieces must reach the fast path often enough to mean something.
  EXPECT_GT(plain, 10000u);
}

}  // namespace
}  // namespace derive::notation
