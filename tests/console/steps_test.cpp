// --steps through the built program: a table of inputs, one or more for
// every rule and shortcut, each with the whole tree it must print; and the
// benchmark corpus, where every step must agree with what the program
// derives for that step's piece alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The program in batch mode over `lines`, with `options`; its standard
// output. Standard error is left to the test's log.
std::string RunBatch(const std::string& name, const std::vector<std::string>& lines,
                     const std::string& options) {
  const fs::path folder = fs::path(STEPS_TEST_DIR);
  fs::create_directories(folder);
  const fs::path input = folder / (name + ".in");
  const fs::path output = folder / (name + ".out");
  {
    std::ofstream file(input, std::ios::binary);
    for (const std::string& line : lines) file << line << '\n';
  }
  const std::string command = std::string("\"") + DERIVE_BINARY + "\" " + options + " -b \"" +
                              input.string() + "\" > \"" + output.string() + "\" 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
  return ReadFile(output);
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string Indent(int depth) { return std::string(static_cast<std::size_t>(2 * depth), ' '); }

// ln applied 127 times: the stack budget runs out when 27 are left, at
// that piece's own guard, before it could take a rule.
std::string StackBudgetTree() {
  std::string tree = "\n";
  const std::string chain = "chain rule, ln: (ln u)' = (1/u)*u', u = ";
  int depth = 0;
  for (int count = 127; count > 27; --count, depth += 2) {
    tree +=
        Indent(depth) + "d/dx " + Repeat("ln", count) + "x: no derivative, a piece of it failed\n";
    tree += Indent(depth + 1) + chain + Repeat("ln", count - 1) + "x\n";
  }
  tree += Indent(depth) + "d/dx " + Repeat("ln", 27) +
          "x: no derivative, failed here: the engine's stack budget ran out\n";
  return tree;
}

// x*sin(x*a...a): sin's derivative fits, the product's would not.
const std::string kName(120, 'a');
std::string LengthTree() {
  const std::string inner = "x*" + kName;
  const std::string sine = "sin(" + inner + ")";
  return "\nd/dx x*" + sine +
         ": no derivative, failed here: a text of its derivative would pass 255 characters\n"
         "  product rule (u*v)' = v*u'+u*v', u = x, v = " +
         sine +
         "\n"
         "    d/dx x = 1\n"
         "    d/dx " +
         sine + " = cos(" + inner + ")*" + kName +
         "\n"
         "      chain rule, sin: (sin u)' = cos(u)*u', u = " +
         inner +
         "\n"
         "        d/dx " +
         inner + " = " + kName +
         "\n"
         "          constant factor (c*w)' = c*w', c = " +
         kName +
         ", w = x; w' = 1, left out: c\n"
         "            d/dx x = 1\n";
}

struct StepsCase {
  std::string input;
  std::string expected;  // the derivative line, then the tree
};

const std::string kSine =
    "      chain rule, sin: (sin u)' = cos(u)*u', u = x; u' = 1, left out\n"
    "        d/dx x = 1\n";
const std::string kSquare =
    "      power rule (u^n)' = u'*n*u^(n-1), u = x, n = 2, n-1 = 1: u^1 is u; u' = 1, left out\n"
    "        d/dx x = 1\n";
const std::string kConstantTwo =
    "    d/dx 2 = 0\n"
    "      constant: no x, so 0\n";

std::vector<StepsCase> Cases() {
  return {
      // The sum rule, and a term dropped with its operator.
      {"x+3-sin(x)",
       "1-cos(x)\n"
       "d/dx x+3-sin(x) = 1-cos(x)\n"
       "  sum rule (u+v-w)' = u'+v'-w', term by term\n"
       "    d/dx x = 1\n"
       "    d/dx 3 = 0 (dropped with its operator)\n"
       "      constant: no x, so 0\n"
       "    d/dx sin(x) = cos(x)\n" +
           kSine},
      // A leading sign's empty term is not shown.
      {"-x",
       "-1\n"
       "d/dx -x = -1\n"
       "  sum rule (u+v-w)' = u'+v'-w', term by term\n"
       "    d/dx x = 1\n"},
      // The product rule and its shortcuts for derivatives of 1.
      {"sin(x)*cos(x)",
       "cos(x)*cos(x)+sin(x)*(-sin(x))\n"
       "d/dx sin(x)*cos(x) = cos(x)*cos(x)+sin(x)*(-sin(x))\n"
       "  product rule (u*v)' = v*u'+u*v', u = sin(x), v = cos(x)\n"
       "    d/dx sin(x) = cos(x)\n" +
           kSine +
           "    d/dx cos(x) = -sin(x)\n"
           "      chain rule, cos: (cos u)' = -sin(u)*u', u = x; u' = 1, left out\n"
           "        d/dx x = 1\n"},
      {"x*sin(x)",
       "sin(x)+x*cos(x)\n"
       "d/dx x*sin(x) = sin(x)+x*cos(x)\n"
       "  product rule (u*v)' = v*u'+u*v', u = x, v = sin(x); u' = 1, left out: v+u*v'\n"
       "    d/dx x = 1\n"
       "    d/dx sin(x) = cos(x)\n" +
           kSine},
      {"sin(x)*x",
       "x*cos(x)+sin(x)\n"
       "d/dx sin(x)*x = x*cos(x)+sin(x)\n"
       "  product rule (u*v)' = v*u'+u*v', u = sin(x), v = x; v' = 1, left out: v*u'+u\n"
       "    d/dx sin(x) = cos(x)\n" +
           kSine + "    d/dx x = 1\n"},
      {"x*x",
       "x+x\n"
       "d/dx x*x = x+x\n"
       "  product rule (u*v)' = v*u'+u*v', u = x, v = x; u' = v' = 1, left out: u+v\n"
       "    d/dx x = 1\n"
       "    d/dx x = 1\n"},
      // A constant factor, first or last, alone when w' is 1.
      {"x^2*5",
       "5*2*x\n"
       "d/dx x^2*5 = 5*2*x\n"
       "  constant factor (c*w)' = c*w', c = 5, w = x^2\n"
       "    d/dx x^2 = 2*x\n" +
           kSquare},
      {"2*x",
       "2\n"
       "d/dx 2*x = 2\n"
       "  constant factor (c*w)' = c*w', c = 2, w = x; w' = 1, left out: c\n"
       "    d/dx x = 1\n"},
      // The twelve cases of the quotient rule, in the engine's order.
      {"x/0",
       "1/0\n"
       "d/dx x/0 = 1/0\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = x, v = 0; zero denominator: 1/0\n"
       "    d/dx x = 1\n"
       "    d/dx 0 = 0\n"
       "      constant: no x, so 0\n"},
      {"0/x",
       "0/x^2\n"
       "d/dx 0/x = 0/x^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = 0, v = x; zero numerator: 0/v^2\n"
       "    d/dx 0 = 0\n"
       "      constant: no x, so 0\n"
       "    d/dx x = 1\n"},
      {"(0*x)/2",
       "0/2^2\n"
       "d/dx (0*x)/2 = 0/2^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = 0*x, v = 2; u' = v' = 0: 0/v^2\n"
       "    d/dx 0*x = 0\n"
       "      constant factor (c*w)' = c*w', c = 0, w = x; w' = 1, left out: c\n"
       "        d/dx x = 1\n" +
           kConstantTwo},
      {"1/x",
       "-1/x^2\n"
       "d/dx 1/x = -1/x^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = 1, v = x; numerator 1, v' = 1: -1/v^2\n"
       "    d/dx 1 = 0\n"
       "      constant: no x, so 0\n"
       "    d/dx x = 1\n"},
      {"1/x^2",
       "-2*x/(x^2)^2\n"
       "d/dx 1/x^2 = -2*x/(x^2)^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = 1, v = x^2; numerator 1: -v'/v^2\n"
       "    d/dx 1 = 0\n"
       "      constant: no x, so 0\n"
       "    d/dx x^2 = 2*x\n" +
           kSquare},
      {"2/x",
       "-2/x^2\n"
       "d/dx 2/x = -2/x^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = 2, v = x; constant numerator, v' = 1: "
       "-u/v^2\n" +
           kConstantTwo + "    d/dx x = 1\n"},
      {"x/x",
       "(x-x)/x^2\n"
       "d/dx x/x = (x-x)/x^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = x, v = x; u' = v' = 1: (v-u)/v^2\n"
       "    d/dx x = 1\n"
       "    d/dx x = 1\n"},
      {"x/1",
       "1/1^2\n"
       "d/dx x/1 = 1/1^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = x, v = 1; denominator 1, u' = 1: 1/v^2\n"
       "    d/dx x = 1\n"
       "    d/dx 1 = 0\n"
       "      constant: no x, so 0\n"},
      {"x/2",
       "1/2\n"
       "d/dx x/2 = 1/2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = x, v = 2; constant denominator, u' = 1: "
       "1/v\n"
       "    d/dx x = 1\n" +
           kConstantTwo},
      {"x^2/x",
       "(x*2*x-x^2)/x^2\n"
       "d/dx x^2/x = (x*2*x-x^2)/x^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = x^2, v = x; v' = 1: (v*u'-u)/v^2\n"
       "    d/dx x^2 = 2*x\n" +
           kSquare + "    d/dx x = 1\n"},
      {"x/x^2",
       "(x^2-x*2*x)/(x^2)^2\n"
       "d/dx x/x^2 = (x^2-x*2*x)/(x^2)^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = x, v = x^2; u' = 1: (v-u*v')/v^2\n"
       "    d/dx x = 1\n"
       "    d/dx x^2 = 2*x\n" +
           kSquare},
      {"sin(x)/x^2",
       "(x^2*cos(x)-sin(x)*2*x)/(x^2)^2\n"
       "d/dx sin(x)/x^2 = (x^2*cos(x)-sin(x)*2*x)/(x^2)^2\n"
       "  quotient rule (u/v)' = (v*u'-u*v')/v^2, u = sin(x), v = x^2\n"
       "    d/dx sin(x) = cos(x)\n" +
           kSine + "    d/dx x^2 = 2*x\n" + kSquare},
      // The power rule: a number decremented, the three exponents that need
      // no text, and an exponent that is no number.
      {"x^3",
       "3*x^2\n"
       "d/dx x^3 = 3*x^2\n"
       "  power rule (u^n)' = u'*n*u^(n-1), u = x, n = 3, a number: n-1 = 2; u' = 1, left out\n"
       "    d/dx x = 1\n"},
      {"(x+1)^0.5",
       "0.5*(x+1)^(-0.5)\n"
       "d/dx (x+1)^0.5 = 0.5*(x+1)^(-0.5)\n"
       "  power rule (u^n)' = u'*n*u^(n-1), u = x+1, n = 0.5, a number: n-1 = -0.5; u' = 1, "
       "left out\n"
       "    d/dx x+1 = 1\n"
       "      sum rule (u+v-w)' = u'+v'-w', term by term\n"
       "        d/dx x = 1\n"
       "        d/dx 1 = 0 (dropped with its operator)\n"
       "          constant: no x, so 0\n"},
      {"sin(x)^1",
       "cos(x)\n"
       "d/dx sin(x)^1 = cos(x)\n"
       "  power rule (u^n)' = u'*n*u^(n-1), u = sin(x), n = 1, n-1 = 0: u^0 is 1, leaving u'\n"
       "    d/dx sin(x) = cos(x)\n" +
           kSine},
      {"x^2",
       "2*x\n"
       "d/dx x^2 = 2*x\n"
       "  power rule (u^n)' = u'*n*u^(n-1), u = x, n = 2, n-1 = 1: u^1 is u; u' = 1, left out\n"
       "    d/dx x = 1\n"},
      {"x^0",
       "0\n"
       "d/dx x^0 = 0\n"
       "  power rule (u^n)' = u'*n*u^(n-1), u = x, n = 0: u^0 is constant, 0\n"
       "    d/dx x = 1\n"},
      {"(2*x)^a",
       "2*a*(2*x)^(a-1)\n"
       "d/dx (2*x)^a = 2*a*(2*x)^(a-1)\n"
       "  power rule (u^n)' = u'*n*u^(n-1), u = 2*x, n = a, no number: n-1 is written a-1\n"
       "    d/dx 2*x = 2\n"
       "      constant factor (c*w)' = c*w', c = 2, w = x; w' = 1, left out: c\n"
       "        d/dx x = 1\n"},
      // The exponentials, and the rewrite of u^v.
      {"e^x",
       "e^x\n"
       "d/dx e^x = e^x\n"
       "  exponential rule (e^u)' = u'*e^u, u = x; u' = 1, left out\n"
       "    d/dx x = 1\n"},
      {"e^(2*x)",
       "2*e^(2*x)\n"
       "d/dx e^(2*x) = 2*e^(2*x)\n"
       "  exponential rule (e^u)' = u'*e^u, u = 2*x\n"
       "    d/dx 2*x = 2\n"
       "      constant factor (c*w)' = c*w', c = 2, w = x; w' = 1, left out: c\n"
       "        d/dx x = 1\n"},
      {"2^x",
       "2^x*ln(2)\n"
       "d/dx 2^x = 2^x*ln(2)\n"
       "  exponential rule (a^u)' = u'*a^u*ln(a), a = 2, u = x; u' = 1, left out\n"
       "    d/dx x = 1\n"},
      {"x^x",
       "(ln(x)+x*1/x)*e^(x*ln(x))\n"
       "d/dx x^x = (ln(x)+x*1/x)*e^(x*ln(x))\n"
       "  x in base and exponent: u^v is rewritten as e^(v*ln(u))\n"
       "    d/dx e^(x*ln(x)) = (ln(x)+x*1/x)*e^(x*ln(x))\n"
       "      exponential rule (e^u)' = u'*e^u, u = x*ln(x)\n"
       "        d/dx x*ln(x) = ln(x)+x*1/x\n"
       "          product rule (u*v)' = v*u'+u*v', u = x, v = ln(x); u' = 1, left out: v+u*v'\n"
       "            d/dx x = 1\n"
       "            d/dx ln(x) = 1/x\n"
       "              chain rule, ln: (ln u)' = (1/u)*u', u = x; u' = 1, left out\n"
       "                d/dx x = 1\n"},
      // The chain rule with the function's template, written out in u.
      {"sqrt(x^2+1)",
       "2*x/(2*sqrt(x^2+1))\n"
       "d/dx sqrt(x^2+1) = 2*x/(2*sqrt(x^2+1))\n"
       "  chain rule, sqrt: (sqrt u)' = u'/(2*sqrt(u)), u = x^2+1\n"
       "    d/dx x^2+1 = 2*x\n"
       "      sum rule (u+v-w)' = u'+v'-w', term by term\n"
       "        d/dx x^2 = 2*x\n"
       "          power rule (u^n)' = u'*n*u^(n-1), u = x, n = 2, n-1 = 1: u^1 is u; u' = 1, "
       "left out\n"
       "            d/dx x = 1\n"
       "        d/dx 1 = 0 (dropped with its operator)\n"
       "          constant: no x, so 0\n"},
      {"arcsecx",
       "1/(absx*sqrt(x^2-1))\n"
       "d/dx arcsecx = 1/(absx*sqrt(x^2-1))\n"
       "  chain rule, arcsec: (arcsec u)' = u'/(abs(u)*sqrt(u^2-1)), u = x; u' = 1, left out\n"
       "    d/dx x = 1\n"},
      // Pieces that no rule knows: the whole text, and one inside a function.
      {"foo(x)",
       "\n"
       "d/dx foo(x) = (empty)\n"
       "  no rule for foo(x): its derivative is empty\n"},
      {"sin(foo(x))",
       "\n"
       "d/dx sin(foo(x)) = cos(foo(x))*\n"
       "  chain rule, sin: (sin u)' = cos(u)*u', u = foo(x)\n"
       "    d/dx foo(x) = (empty)\n"
       "      no rule for foo(x): its derivative is empty\n"},
      // Where a derivation fails: a text past 255 characters, and the stack
      // budget run out.
      {"x*sin(x*" + kName + ")", LengthTree()},
      {Repeat("ln", 127) + "x", StackBudgetTree()},
  };
}

TEST(StepsTable, EveryRuleAndShortcutThroughTheRealProgram) {
  const std::vector<StepsCase> cases = Cases();
  std::vector<std::string> inputs;
  for (const StepsCase& c : cases) inputs.push_back(c.input);
  const std::vector<std::string> actual = Lines(RunBatch("table", inputs, "--steps"));
  std::size_t at = 0;
  for (const StepsCase& c : cases) {
    const std::vector<std::string> expected = Lines(c.expected);
    std::string got;
    for (std::size_t k = 0; k < expected.size() && at + k < actual.size(); ++k) {
      got += actual[at + k] + "\n";
    }
    ASSERT_EQ(got, c.expected) << "input '" << c.input.substr(0, 60) << "'";
    at += expected.size();
  }
  EXPECT_EQ(at, actual.size()) << "the program printed more than the table asks";
}

// On several threads the trees are the same, line for line.
TEST(StepsTable, BatchModeOnThreadsWritesTheSameTrees) {
  const std::vector<std::string> corpus = Lines(ReadFile(DERIVE_CORPUS_FILE));
  EXPECT_EQ(RunBatch("corpus-jobs", corpus, "--steps -j 4"),
            RunBatch("corpus-one-job", corpus, "--steps"));
}

// One step of a tree: its piece and what the line says of it.
struct Step {
  std::string piece;
  bool derived = false;  // false: "PIECE: no derivative, ..."
  std::string derivative;
};

// "  d/dx PIECE = DERIVATIVE (note)" or "  d/dx PIECE: no derivative, ...":
// pieces and derivatives hold no space.
std::optional<Step> StepOf(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos || line.compare(start, 5, "d/dx ") != 0) return std::nullopt;
  const std::string rest = line.substr(start + 5);
  const std::size_t space = rest.find(' ');
  Step step;
  if (rest.compare(space, 3, " = ") == 0) {
    step.piece = rest.substr(0, space);
    step.derived = true;
    const std::string after = rest.substr(space + 3);
    step.derivative = after.substr(0, after.find(' '));
    if (step.derivative == "(empty)") step.derivative.clear();
  } else {
    step.piece = rest.substr(0, rest.find(": no derivative"));
  }
  return step;
}

TEST(StepsCorpus, EveryStepAgreesWithTheEngineOnItsPieceAlone) {
  std::vector<std::string> corpus = Lines(ReadFile(DERIVE_CORPUS_FILE));
  ASSERT_GE(corpus.size(), 1000u);
  const std::vector<std::string> printed = Lines(RunBatch("corpus-plain", corpus, ""));
  const std::vector<std::string> withSteps = Lines(RunBatch("corpus-steps", corpus, "--steps"));
  ASSERT_EQ(printed.size(), corpus.size());

  // Each corpus line: its derivative line, then its tree, whose top line
  // shows the printed derivative (or says that it has none).
  std::vector<Step> steps;
  std::size_t at = 0;
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    ASSERT_LT(at, withSteps.size());
    ASSERT_EQ(withSteps[at], printed[i]) << "corpus line " << i + 1;
    ++at;
    ASSERT_LT(at, withSteps.size());
    const std::optional<Step> top = StepOf(withSteps[at]);
    ASSERT_TRUE(top && withSteps[at].starts_with("d/dx ")) << "corpus line " << i + 1;
    EXPECT_EQ(top->derived, !printed[i].empty()) << "corpus line " << i + 1;
    if (top->derived) {
      EXPECT_EQ(top->derivative, printed[i]) << "corpus line " << i + 1;
    }
    steps.push_back(*top);
    for (++at; at < withSteps.size() && withSteps[at].starts_with(' '); ++at) {
      if (const std::optional<Step> step = StepOf(withSteps[at])) steps.push_back(*step);
    }
  }
  EXPECT_EQ(at, withSteps.size());

  // Every piece alone, through the program once more.
  std::vector<std::string> pieces;
  for (const Step& step : steps) pieces.push_back(step.piece);
  const std::vector<std::string> alone = Lines(RunBatch("corpus-pieces", pieces, ""));
  ASSERT_EQ(alone.size(), pieces.size());
  std::size_t leadingPoints = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    // Alone, a text that begins with a point gains a "0" before the rules
    // see it (".5" is read as "0.5"); within a derivation the piece is
    // derived as it stands, so the two texts differ by that "0".
    if (pieces[k].starts_with('.')) {
      ++leadingPoints;
      continue;
    }
    // A piece that failed within the whole fails alone too: the texts of
    // the corpus fail for their length, which does not depend on what is
    // around them.
    EXPECT_EQ(steps[k].derived ? steps[k].derivative : "", alone[k]) << "piece " << pieces[k];
  }
  EXPECT_GT(steps.size(), 10000u);
  EXPECT_LT(leadingPoints, steps.size() / 100);
}

}  // namespace
