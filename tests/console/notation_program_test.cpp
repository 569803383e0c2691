// What people type, through the real program: each notation of --common,
// its value and its derivative's value at a point against an independent
// evaluation of what the notation means; derivatives by other variables;
// and each syntax error with its column.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Outcome {
  std::string out;
  int status = -1;
};

// The program with `args` (each quoted for the shell), its standard output
// and, when asked, its diagnostics after it.
Outcome RunProgram(const std::vector<std::string>& args, bool withErrors = false) {
  std::string command = std::string("\"") + DERIVE_BINARY + "\"";
  for (const std::string& arg : args) {
    std::string quoted = " '";
    for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += quoted + "'";
  }
  command += withErrors ? " 2>&1" : " 2>/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.out.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

// The number after "= " in a value such as "f'(0.5) = 1.25".
double ValueIn(const std::string& field) {
  const std::size_t at = field.rfind("= ");
  return at == std::string::npos ? NAN : std::strtod(field.c_str() + at + 2, nullptr);
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start, line.find('\n', start) - start));
  return fields;
}

struct NotationCase {
  const char* typed;
  std::function<double(double)> meaning;  // what the notation means, as C++ reads it
};

constexpr double kPoint = 0.7;

// f(kPoint) and f'(kPoint) as the program prints them agree with the
// meaning: the value directly, the derivative with a central difference.
TEST(CommonNotation, EachNotationMeansWhatPeopleMean) {
  using std::numbers::pi;
  const std::vector<NotationCase> kCases = {
      {"exp(x)", [](double x) { return std::exp(x); }},
      {"log(x)", [](double x) { return std::log(x); }},
      {"asin(x)+acos(x)/2", [](double x) { return std::asin(x) + std::acos(x) / 2; }},
      {"atan(x)*acot(x)", [](double x) { return std::atan(x) * (pi / 2 - std::atan(x)); }},
      {"asinh(x)-acosh(x+1)", [](double x) { return std::asinh(x) - std::acosh(x + 1); }},
      {"atanh(x/2)", [](double x) { return std::atanh(x / 2); }},
      {"cot(x)+csc(x)", [](double x) { return 1 / std::tan(x) + 1 / std::sin(x); }},
      {"coth(x)*csch(x)", [](double x) { return 1 / std::tanh(x) / std::sinh(x); }},
      {"asec(x+1)+acsc(x+1)", [](double x) { return pi / 2 + 0 * x; }},
      {"pi*x^2", [](double x) { return pi * x * x; }},
      {"x**3", [](double x) { return x * x * x; }},
      {"2x", [](double x) { return 2 * x; }},
      {"3(x+1)", [](double x) { return 3 * (x + 1); }},
      {"(x+1)(x-1)", [](double x) { return (x + 1) * (x - 1); }},
      {"x(x+1)", [](double x) { return x * (x + 1); }},
      {"2 sin(x)", [](double x) { return 2 * std::sin(x); }},
      {"x sin(x)", [](double x) { return x * std::sin(x); }},
      {"xsin(x)", [](double x) { return x * std::sin(x); }},
      {"2pi x", [](double x) { return 2 * pi * x; }},
      {"sin^2(x)", [](double x) { return std::sin(x) * std::sin(x); }},
      {"|x-1|", [](double x) { return std::fabs(x - 1); }},
      {"x/2/3", [](double x) { return x / 6; }},
      {"1/x/x", [](double x) { return 1 / x / x; }},
      {"-x^2", [](double x) { return -x * x; }},
      {"2^x^2", [](double x) { return std::pow(2, x * x); }},
      {"e^2x", [](double x) { return std::exp(2) * x; }},
  };
  constexpr double kStep = 1e-5;
  for (const NotationCase& c : kCases) {
    SCOPED_TRACE(c.typed);
    const Outcome run = RunProgram({"-c", "--at", std::to_string(kPoint), "--", c.typed});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> fields = Fields(run.out);
    ASSERT_EQ(fields.size(), 3u) << run.out;
    const double value = c.meaning(kPoint);
    const double slope = (c.meaning(kPoint + kStep) - c.meaning(kPoint - kStep)) / (2 * kStep);
    EXPECT_NEAR(ValueIn(fields[1]), value, 1e-9 * (1 + std::fabs(value))) << fields[1];
    EXPECT_NEAR(ValueIn(fields[2]), slope, 1e-5 * (1 + std::fabs(slope))) << fields[2];
  }
}

// Derived by another letter, x is a constant; twice, a mixed derivative.
TEST(CommonNotation, OtherVariablesAndMixedDerivatives) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> kCases = {
      {{"-v", "y", "x*y^2"}, "x*2*y\n"},
      {{"-v", "y", "sin(y)+x"}, "cos(y)\n"},
      {{"-v", "t", "-n", "2", "t^3*x"}, "x*3*2*t\n"},
      {{"-v", "x", "-v", "y", "x^2*y^3"}, "2*x*3*y^2\n"},
      {{"-v", "n", "sin(x)"}, "0\n"},  // no letter of a function's name is the variable
      {{"-c", "-v", "y", "x y^2"}, "x*2*y\n"},
      {{"-v", "y", "--at", "x=2,y=3", "x*y^2"}, "x*2*y\tf(x=2,y=3) = 18\tf'(x=2,y=3) = 12\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome run = RunProgram(c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, 0);
  }
}

// With -c, pi is the number: its value, its letter in LaTeX; without, a
// name of two letters like any other.
TEST(CommonNotation, PiIsTheNumber) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> kCases = {
      {{"-c", "-n", "0", "--at", "1", "pi"}, "pi\tf(1) = 3.14159265359\n"},
      {{"-n", "0", "--at", "1", "pi"}, "pi\tf(1) = unknown\n"},
      {{"-c", "-s", "--latex", "pi*x^2"}, "2 {\\pi} x\n"},
      {{"-s", "--latex", "pi*x^2"}, "2 \\mathrm{pi} x\n"},
  };
  for (const auto& [args, out] : kCases) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(RunProgram(args).out, out);
  }
}

// Blanks alone hold no expression in the common notation: no function to
// show with -n 0, and no value of it either.
TEST(CommonNotation, BlanksAloneAreAnEmptyExpression) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-c", "-n", "0", "--at", "1", "  "},
        std::vector<std::string>{"-c", "-n", "0", "  "}, std::vector<std::string>{"-c", "  "}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome run = RunProgram(args);
    EXPECT_EQ(run.out, "\n");
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(RunProgram(args, true).out.find("derive: argument 1: empty expression\n"),
              std::string::npos);
  }
}

// A line that is not well formed has no derivative: an empty line, the
// fault at its column, exit status 1. With --common, derive's own faults
// of the notation are said the same way.
TEST(SyntaxErrors, EachIsSaidWhereItIs) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const std::vector<Case> kCases = {
      {{"x**2"}, "argument 1:3: two operators in a row: '**' (--common reads ** as ^)"},
      {{"x^^2"}, "argument 1:3: two operators in a row: '^^'"},
      {{"x*/2"}, "argument 1:3: two operators in a row: '*/'"},
      {{"x+"}, "argument 1:3: expected an operand after '+'"},
      {{"x^"}, "argument 1:3: expected an operand after '^'"},
      {{"--", "*x"}, "argument 1:1: expected an operand before '*'"},
      {{"(x+1"}, "argument 1:1: '(' is never closed"},
      {{"x+1)"}, "argument 1:4: unbalanced ')'"},
      {{"1..2*x"}, "argument 1:1: malformed number '1..2'"},
      {{"1,5*x"}, "argument 1:1: malformed number '1,5'"},
      {{"-c", "sinx"}, "argument 1:1: 'sin' needs its argument in parentheses"},
      {{"-c", "2|x"}, "argument 1:2: unbalanced '|'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // The streams meet in one pipe, in whichever order they are flushed.
    const Outcome run = RunProgram(c.args, true);
    const std::string said = "derive: " + c.said + "\n";
    EXPECT_TRUE(run.out == "\n" + said || run.out == said + "\n") << run.out;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
  }
}

}  // namespace
