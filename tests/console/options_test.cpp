// The command line as getopt_long reads it: modes, operands and the usage
// errors that stop the program before it starts.

#include "options.h"
#include "catalog/functions.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace derive::console {
namespace {

// Runs the parser on a command line given as plain words and hands back the settings. It takes the
// words by value because it adds the program's name and lends out pointers into them. Use it for
// settings and messages; for operands use Operands, which copies them out in time.
Options Parse(std::vector<std::string> words) {
  // A path, not the bare name, so that UsageErrorsNameTheProgramDerive can tell that messages
  // begin with "derive:" and not with argv[0].
  words.insert(words.begin(), "/some/path/derive");
  std::vector<char*> argv;
  // The pointers lead into the strings themselves, so words must neither grow nor be reordered
  // from here on: a reallocation would move short strings along with their characters.
  for (std::string& word : words) argv.push_back(word.data());
  // The terminating null that argv must have; the count passed below comes from words and so
  // leaves it out.
  argv.push_back(nullptr);
  Options options = ParseOptions(static_cast<int>(words.size()), argv.data());
  // The operands and the point's text point into the words, which end here.
  options.operands.clear();
  options.atText = {};
  return options;
}

// Like Parse, but keeps the operands by copying them into strings of their own.
std::vector<std::string> Operands(std::vector<std::string> words) {
  words.insert(words.begin(), "derive");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const Options options = ParseOptions(static_cast<int>(words.size()), argv.data());
  // The returned vector is built before the locals are destroyed, so the operands are still
  // readable while they are copied.
  return {options.operands.begin(), options.operands.end()};
}

using Action = Options::Action;
using Mode = Options::Mode;

// One command line and the settings it must give; the words leave out the program's name.
struct OptionCase {
  std::vector<std::string> words;
  Action action;
  Mode mode;
  bool lineEditing;
};

TEST(Options, ModesAndActions) {
  // Of two actions the first one stands: --version before --help gives kVersion. A fault wins on
  // either side of --help, so the words after it are still read. In the last row options stand
  // between operands, and --check still sets the mode.
  const OptionCase kCases[] = {
      {{}, Action::kRun, Mode::kDialogue, true},
      {{"--no-edit"}, Action::kRun, Mode::kDialogue, false},
      {{"x^2"}, Action::kRun, Mode::kArguments, true},
      {{"-b"}, Action::kRun, Mode::kBatch, true},
      {{"--batch", "a.txt", "-"}, Action::kRun, Mode::kBatch, true},
      {{"a.txt", "-b"}, Action::kRun, Mode::kBatch, true},  // options anywhere
      {{"--bat"}, Action::kRun, Mode::kBatch, true},        // a unique prefix
      {{"--help"}, Action::kHelp, Mode::kDialogue, true},
      {{"--version", "--help"}, Action::kVersion, Mode::kDialogue, true},
      {{"--x"}, Action::kUsageError, Mode::kDialogue, true},
      {{"-q", "--help"}, Action::kUsageError, Mode::kDialogue, true},
      {{"--help", "--batch=1"}, Action::kUsageError, Mode::kDialogue, true},
      {{"--check", "x^2", "2*x"}, Action::kRun, Mode::kCheck, true},
      {{"x^3", "-n", "2", "--check", "6*x"}, Action::kRun, Mode::kCheck, true},
  };
  // getopt prints its own message for the faulty rows; capturing keeps those out of the test's
  // log, and the text is dropped after the loop.
  testing::internal::CaptureStderr();
  for (const OptionCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Options options = Parse(c.words);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.lineEditing, c.lineEditing);
  }
  static_cast<void>(testing::internal::GetCapturedStderr());
}

// "-b" between two operands is taken out without disturbing their order. After "--" even "--help"
// is an operand, and a lone "-" is one without it.
TEST(Options, OperandsKeepTheirOrderAndDashDashEndsOptions) {
  EXPECT_EQ(Operands({"x^2", "-b", "sin(x)"}), (std::vector<std::string>{"x^2", "sin(x)"}));
  EXPECT_EQ(Operands({"--", "-x", "--help"}), (std::vector<std::string>{"-x", "--help"}));
  EXPECT_EQ(Operands({"-b", "-"}), (std::vector<std::string>{"-"}));
}

TEST(Options, JobsAreAWholeNumberZeroForEveryUsableCpu) {
  // The CPUs this process may run on, which can be fewer than the machine has; the expected count
  // for 0 comes from here.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
  EXPECT_EQ(Parse({}).jobs, 1u);
  EXPECT_EQ(Parse({"-j", "4", "-b"}).jobs, 4u);
  EXPECT_EQ(Parse({"--jobs=3", "-b"}).jobs, 3u);
  // Bundled short options: b takes no value, so j follows it and takes the rest, "0". The result
  // is capped at kMostJobs on larger machines.
  EXPECT_EQ(Parse({"-bj0"}).jobs, std::min<std::size_t>(CPU_COUNT(&cpus), kMostJobs));
  EXPECT_EQ(Parse({"-b", "-j", "256"}).jobs, kMostJobs);
  // "-1" and "" reach the number check because -j takes the next word as its value, whatever it
  // looks like. 257 is the first number past the limit.
  for (const char* wrong : {"x", "-1", "2x", "", "257", "100000"}) {
    const Options options = Parse({"-b", "-j", wrong});
    EXPECT_EQ(options.action, Options::Action::kUsageError) << wrong;
    EXPECT_EQ(options.usageError,
              std::string("invalid number of jobs: '") + wrong + "' (0 to 256)");
  }
  // Jobs share out the lines of a batch; elsewhere they would do nothing.
  EXPECT_EQ(Parse({"-j", "2", "x"}).usageError, "-j, --jobs applies only with -b, --batch");
}

// --check: a function and its derivative, of an order from 1, not in batch.
TEST(Options, CheckTakesAFunctionAndItsDerivative) {
  // One expression and three both miss the required two. Order 0 is valid elsewhere, as
  // SimplifyAndOrder shows, but is refused together with --check.
  const std::pair<std::vector<std::string>, const char*> kWrong[] = {
      {{"--check", "x"}, "--check takes two expressions: a function and its derivative"},
      {{"--check", "x", "1", "0"}, "--check takes two expressions: a function and its derivative"},
      {{"--check", "-b", "x", "1"}, "--check applies without -b, --batch"},
      {{"--check", "-n", "0", "x", "x"}, "--check takes an order of 1 or more"},
  };
  for (const auto& [words, said] : kWrong) {
    SCOPED_TRACE(testing::PrintToString(words));
    const Options options = Parse(words);
    EXPECT_EQ(options.action, Action::kUsageError);
    EXPECT_EQ(options.usageError, said);
  }
}

TEST(Options, SimplifyAndOrder) {
  EXPECT_FALSE(Parse({}).simplify);
  EXPECT_EQ(Parse({}).order, 1);
  EXPECT_TRUE(Parse({"-s"}).simplify);
  EXPECT_TRUE(Parse({"--simplify", "x"}).simplify);
  EXPECT_EQ(Parse({"-n", "3"}).order, 3);
  EXPECT_EQ(Parse({"--order=99", "-s"}).order, 99);
  EXPECT_EQ(Parse({"-n", "0"}).order, 0);  // the expression itself
  // Both sides of the range 0 to 99, a number with something after it, and no digits at all.
  for (const char* wrong : {"100", "-1", "2x", ""}) {
    const Options options = Parse({"-n", wrong});
    EXPECT_EQ(options.action, Options::Action::kUsageError) << wrong;
    EXPECT_EQ(options.usageError,
              std::string("invalid order of derivative: '") + wrong + "' (0 to 99)");
  }
}

// --at: a number for x, or letters with values; what is wrong is named.
TEST(Options, PointsGiveLettersValues) {
  // The letters given, in their order, with their values.
  const auto valuesOf = [](const Options& options) {
    // Pairs compare and print in gtest without further help. The doubles are compared exactly, so
    // each text must parse to the same double as the literal beside it.
    std::vector<std::pair<char, double>> values;
    for (const derive::LetterValue& given : options.at)
      values.emplace_back(given.letter, given.value);
    return values;
  };
  using Values = std::vector<std::pair<char, double>>;
  // The minus sign does not make an option of this word, since --at takes it as its value.
  EXPECT_EQ(valuesOf(Parse({"--at", "-0.5"})), (Values{{'x', -0.5}}));
  EXPECT_EQ(valuesOf(Parse({"--at=1e-3"})), (Values{{'x', 1e-3}}));
  EXPECT_EQ(valuesOf(Parse({"--at", "x=0.7,y=0.5,A=2"})),
            (Values{{'x', 0.7}, {'y', 0.5}, {'A', 2}}));
  // A bare number belongs to the variable of -v, here y, and to x only by default.
  EXPECT_EQ(valuesOf(Parse({"-v", "y", "--at", "3"})), (Values{{'y', 3}}));
  // A bare "inf" gets the general message, while "x=nan" has the right form and is faulted for its
  // value. "a=2" is well formed too, but leaves the variable x without a value.
  const std::pair<const char*, const char*> kWrong[] = {
      {"1/2", "a number, or letters with values such as x=0.7,a=2"},
      {"inf", "a number, or letters with values such as x=0.7,a=2"},
      {"x=1,", "a number, or letters with values such as x=0.7,a=2"},
      {"xy=1", "a number, or letters with values such as x=0.7,a=2"},
      {"x=1,e=2", "e is Euler's number"},
      {"x=1,x=2", "a letter given twice"},
      {"x=nan", "a value that is no number"},
      {"a=2", "no value for x"},
  };
  for (const auto& [text, why] : kWrong) {
    const Options options = Parse({"--at", text});
    EXPECT_EQ(options.action, Options::Action::kUsageError) << text;
    EXPECT_EQ(options.usageError, std::string("invalid point: '") + text + "' (" + why + ")");
  }
}

// getopt speaks for the program by its own name, not by the path it was
// started with, and only of the first fault.
TEST(Options, UsageErrorsNameTheProgramDerive) {
  testing::internal::CaptureStderr();
  Parse({"--x"});
  // Three faulty words, yet one message is expected: reading stops at "--q". Being a second parse
  // in the same process, it also shows that the scan starts afresh, although getopt keeps its
  // position in globals.
  Parse({"--q", "-q", "-z"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "derive: unrecognized option '--x'\nderive: unrecognized option '--q'\n");
}

// An expression that begins with '-' reads as options; the message says
// how to write it.
TEST(Options, AnExpressionTakenForOptionsGetsAHint) {
  struct Case {
    std::vector<std::string> words;
    bool hint;
  };
  // The hint follows an unknown short option that could belong to an expression: in "-sx" the s is
  // accepted and the x is not. A long option, a missing value as in "-n", or "-^" gets none.
  const Case kCases[] = {
      {{"x", "-x^2"}, true}, {{"-2*x"}, true}, {{"-sx"}, true},       {{"-x", "-s"}, true},
      {{"--x^2"}, false},    {{"-n"}, false},  {{"-s", "-^"}, false}, {{"--simplify=1"}, false},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Options options = Parse(c.words);
    EXPECT_EQ(options.action, Options::Action::kUsageError);
    // Without a hint usageError is empty although the action is kUsageError, so an empty text does
    // not mean that parsing succeeded.
    EXPECT_EQ(options.usageError,
              c.hint ? "use '--' before an expression that begins with '-'" : "");
  }
  static_cast<void>(testing::internal::GetCapturedStderr());
}

// --help names every function that an expression may use.
TEST(Options, HelpListsEveryFunction) {
  const std::string help = UsageText();
  // Finds the name as a whole word, with a space before it and a space or line end after it.
  // Looking for "cos", a hit inside "cosec" is passed over because an 'e' follows, and the search
  // resumes one character further on.
  const auto listed = [&help](std::string_view name) {
    for (std::size_t at = help.find(name); at != std::string::npos; at = help.find(name, at + 1)) {
      const std::size_t end = at + name.size();
      if (help[at - 1] == ' ' && end < help.size() && (help[end] == ' ' || help[end] == '\n')) {
        return true;
      }
    }
    return false;
  };
  // Driven by the catalog itself, so a function added there fails this test until the help text
  // names it.
  for (const catalog::Function& function : catalog::kFunctions) {
    EXPECT_TRUE(listed(function.name)) << function.name;
  }
}

}  // namespace
}  // namespace derive::console
