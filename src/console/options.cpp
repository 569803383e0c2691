/*
 * Turns the command line into an Options value, and holds the texts of --help and --version.
 * ParseOptions works in two passes: a getopt_long loop stores each option as it comes, then checks
 * that need several options at once run when the loop is done. The order of those checks matters:
 * the variables are settled first, the --at point is read against them, and --check comes last
 * because it counts the operands. A fault is recorded as kUsageError in the action, which ends the
 * work. Scanning uses getopt's globals (optind, optarg, optopt), so it is not for two threads at
 * once.
 */
#include "options.h"

#include <getopt.h>
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <thread>

#include "catalog/functions.h"
#include "notation/variable_swap.h"

namespace derive::console {

namespace {

// Starting at 256 keeps these codes clear of every option character, so one switch can tell both
// kinds apart.
enum LongOnly : int { kNoEdit = 256, kHelp, kVersion, kLatex, kAt, kSteps, kCheck };

// A null flag pointer makes getopt_long return the last field. Long names with a short twin return
// its letter and share its case. The zero entry ends the table.
constexpr option kLongOptions[] = {
    {"batch", no_argument, nullptr, 'b'},        {"common", no_argument, nullptr, 'c'},
    {"var", required_argument, nullptr, 'v'},    {"jobs", required_argument, nullptr, 'j'},
    {"simplify", no_argument, nullptr, 's'},     {"order", required_argument, nullptr, 'n'},
    {"latex", no_argument, nullptr, kLatex},     {"at", required_argument, nullptr, kAt},
    {"steps", no_argument, nullptr, kSteps},     {"check", no_argument, nullptr, kCheck},
    {"no-edit", no_argument, nullptr, kNoEdit},  {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion}, {nullptr, 0, nullptr, 0},
};

// The whole of `text` read as a number; nothing when it is empty or holds
// anything else.
template <typename Number>
std::optional<Number> NumberIn(std::string_view text) {
  Number value{};
  // from_chars skips no blanks and takes no leading '+'. For "2x" it stops at the x, so `end`
  // falls short of the text's end and the whole is refused. A number too large for the type comes
  // back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The CPUs this process may run on, which a container or taskset may make
// fewer than the machine's.
std::size_t UsableCpus() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  // The call can fail where the kernel's CPU mask is larger than cpu_set_t; the count then comes
  // from the standard library.
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&cpus));
  }
  // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

// -j N: a whole number from 0 to kMostJobs; 0 for every usable CPU.
bool ReadJobs(std::string_view text, std::size_t& jobs) {
  const std::optional<std::size_t> value = NumberIn<std::size_t>(text);
  if (!value || *value > kMostJobs) return false;
  // What is stored is never 0: "-j 0" gives 8 with 8 usable CPUs, and 256 with 300. A refused text
  // leaves `jobs` as it was.
  jobs = *value == 0 ? std::min(UsableCpus(), kMostJobs) : *value;
  return true;
}

// A finite real number ("2", "-0.5", "1e-3").
std::optional<double> FiniteNumberIn(std::string_view text) {
  const std::optional<double> value = NumberIn<double>(text);
  // from_chars also reads "inf" and "nan" as doubles, so they have to be turned away here.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// --at: a number for the variable, or a value for each of some letters
// ("x=0.7,y=0.5,a=2"), every variable among them; e has its own. What is
// wrong, or nothing.
std::optional<std::string> ReadPoint(std::string_view text, std::string_view variables,
                                     std::vector<LetterValue>& point) {
  // A lone number is tried first, and fits only when there is one variable: "2" with "x" gives
  // x=2, with "xy" it is refused. `variables` must not be empty, since front() is read.
  if (const std::optional<double> value = FiniteNumberIn(text)) {
    if (variables.find_first_not_of(variables.front()) != std::string_view::npos) {
      return "a value for each variable, such as x=0.7,y=0.5";
    }
    point = {{variables.front(), *value}};
    return std::nullopt;
  }
  std::string given;
  std::vector<LetterValue> read;
  // Takes one assignment off the front in each round. "x=0.7,y=0.5" gives "x=0.7", then "y=0.5",
  // where no comma is left and substr takes the rest. A trailing comma leaves an empty assignment,
  // which the size test below refuses.
  for (bool more = true; more;) {
    const std::size_t comma = text.find(',');
    const std::string_view assignment = text.substr(0, comma);
    more = comma != std::string_view::npos;
    if (more) text.remove_prefix(comma + 1);
    // Three characters are the least: a letter, '=' and one of the value. The size test comes
    // first so that the indexing stays in range.
    if (assignment.size() < 3 || assignment[1] != '=' ||
        std::isalpha(static_cast<unsigned char>(assignment[0])) == 0) {
      return "a number, or letters with values such as x=0.7,a=2";
    }
    const char letter = assignment[0];
    if (letter == 'e') return "e is Euler's number";
    if (given.find(letter) != std::string::npos) return "a letter given twice";
    const std::optional<double> value = FiniteNumberIn(assignment.substr(2));
    if (!value) return "a value that is no number";
    read.push_back({letter, *value});
    given += letter;
  }
  // Letters that are not variables may have values too, but no variable may lack one: "x=1,a=2" is
  // refused when y is also a variable.
  for (const char variable : variables) {
    if (given.find(variable) == std::string::npos) {
      return std::string("no value for ") + variable;
    }
  }
  // Stored only once everything has been read, so a refused text leaves `point` untouched.
  point = std::move(read);
  return std::nullopt;
}

// -n N: a whole number from 0 to kMostOrder.
bool ReadOrder(std::string_view text, int& order) {
  const std::optional<int> value = NumberIn<int>(text);
  // The sign has to be tested: getopt hands over the next word even when it begins with '-', so
  // "-n -1" arrives here as -1.
  if (!value || *value < 0 || *value > kMostOrder) return false;
  order = *value;
  return true;
}

// A usage error for the argument that getopt has just read: "invalid point:
// '1/2'", and what it may be or why it is not.
void RejectArgument(Options& options, std::string_view what, std::string_view detail = {}) {
  // Call it before the next getopt_long, which changes optarg. Setting the action also stops the
  // loop in ParseOptions.
  options.action = Options::Action::kUsageError;
  options.usageError = std::string(what) + ": '" + optarg + "'";
  if (!detail.empty()) options.usageError.append(" (").append(detail).append(")");
}

// A colon marks a letter that takes an argument. With no '+' or '-' in front, GNU getopt accepts
// operands between options. It must stay a literal: getopt reads it through data() up to the
// terminating null.
constexpr std::string_view kShortOptions = "bcj:n:sv:";

// The word that held the option getopt has just refused: the one it is
// still inside, or the one before.
std::string_view RefusedWord(const std::vector<char*>& args, int count) {
  // getopt moves optind on only after the last letter of a word. For "-x^2" it refuses x with "^2"
  // still unread, so optind is on that word; for "-x" it is already one past it.
  if (optind < count && optopt != 0) {
    const std::string_view word = args[static_cast<std::size_t>(optind)];
    if (word.size() > 1 && word[0] == '-' && word[1] != '-' &&
        word.find(static_cast<char>(optopt)) != std::string_view::npos) {
      return word;
    }
  }
  return optind > 0 ? std::string_view(args[static_cast<std::size_t>(optind - 1)]) : "";
}

// An unknown short option inside a word such as "-x^2" or "-2*x": the user
// meant an expression.
bool LooksLikeAnExpression(std::string_view word) {
  // Words with "--" are ruled out because a fault in a long option can get this far: its code
  // above 255, cut down to a char, is not among the short letters.
  if (word.size() < 2 || word[0] != '-' || word[1] == '-') return false;
  return std::any_of(word.begin() + 1, word.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// getopt has said what was wrong; the first fault ends the parsing, with a
// hint when an expression was taken for options.
void RefuseOption(Options& options, const std::vector<char*>& args, int count) {
  options.action = Options::Action::kUsageError;
  const bool unknownShort =
      optopt != 0 && kShortOptions.find(static_cast<char>(optopt)) == std::string_view::npos;
  // A known letter that lacks its argument, such as a final "-n", gets no hint. Without one
  // usageError stays empty, as getopt has already printed its message.
  if (unknownShort && LooksLikeAnExpression(RefusedWord(args, count))) {
    options.usageError = "use '--' before an expression that begins with '-'";
  }
}

// Several -v name the variable of each order in turn; one names it for
// every order.
bool ResolveVariables(Options& options, bool orderGiven) {
  // "-v x -v y" gives order 2 and orderVariables "xy". A -n beside them is refused even when it
  // agrees with the count.
  if (options.variables.size() > 1) {
    if (orderGiven) {
      options.action = Options::Action::kUsageError;
      options.usageError = "-n is the number of -v when -v is given more than once";
      return false;
    }
    options.order = static_cast<int>(options.variables.size());
    options.orderVariables = options.variables;
    return true;
  }
  const char variable = options.variables.empty() ? 'x' : options.variables.front();
  // "-v t -n 3" gives "ttt"; order 0 gives an empty string.
  options.orderVariables.assign(static_cast<std::size_t>(options.order), variable);
  return true;
}

// --check: a function and its derivative, nothing else to read.
void ResolveCheck(Options& options) {
  const auto refuse = [&options](std::string_view why) {
    options.action = Options::Action::kUsageError;
    options.usageError = why;
  };
  if (options.mode == Options::Mode::kBatch) return refuse("--check applies without -b, --batch");
  if (options.operands.size() != 2) {
    return refuse("--check takes two expressions: a function and its derivative");
  }
  // Runs after ResolveVariables, so the order tested here already counts repeated -v options.
  if (options.order == 0) return refuse("--check takes an order of 1 or more");
  options.mode = Options::Mode::kCheck;
}

// Each letter once, in the order they come.
std::string DistinctLetters(std::string_view letters) {
  // "xyx" becomes "xy".
  std::string distinct;
  for (const char c : letters) {
    if (distinct.find(c) == std::string::npos) distinct += c;
  }
  return distinct;
}

}  // namespace

namespace {

// The limits 256 and 99 are written out in this text, so a change to kMostJobs or kMostOrder has
// to be made here as well.
constexpr std::string_view kUsageHead =
    "Usage: derive [OPTION]... [EXPRESSION]...\n"
    "  or:  derive -b [OPTION]... [FILE]...\n"
    "  or:  derive --check [OPTION]... F G\n"
    "Differentiate functions of x with respect to x.\n"
    "\n"
    "With no EXPRESSION, run the dialogue: prompt for a function, print it and its\n"
    "derivative, until the line 'end'. With EXPRESSIONs, print the derivative of\n"
    "each alone on a line. Write '--' before an expression that begins with '-'.\n"
    "\n"
    "  -b, --batch     read one expression per line from each FILE (standard input\n"
    "                    when FILE is - or missing) and write one line for each:\n"
    "                    its derivative, or an empty line where there is none\n"
    "  -j, --jobs=N    with -b, derive the lines on N threads (0 to 256; 0: one per\n"
    "                    usable CPU); the output is the same for every N\n"
    "  -n, --order=N   print the N-th derivative (0 to 99), each order derived from\n"
    "                    the one before; the dialogue prints every order; 0 is the\n"
    "                    function itself (with -s simplified, with --latex typeset)\n"
    "  -s, --simplify  print each derivative simplified: numbers folded, like terms\n"
    "                    and powers of one base combined (x*x gives 2*x)\n"
    "      --latex     print each derivative as LaTeX\n"
    "      --at=X      also print the value of the function and of each derivative\n"
    "                    at the real number X, or where letters have values:\n"
    "                    --at x=0.7,a=2\n"
    "      --steps     after each derivative, the rules the engine applied, as an\n"
    "                    indented tree: one line per piece it derived and one for\n"
    "                    the rule it took\n"
    "  -c, --common    read the common notation: exp(u), log(u), asin(u) and the\n"
    "                    other a- names, cot csc coth csch, pi, ** for ^, implicit\n"
    "                    products (2x, 3(x+1), x sin(x)), sin^2(x), |u|, and x/2/3\n"
    "                    as (x/2)/3\n"
    "  -v, --var=V     derive with respect to the letter V; again (-v x -v y) for a\n"
    "                    mixed derivative, one letter for each order\n"
    "      --check     with expressions F and G, exit 0 when G is the derivative of\n"
    "                    F (with -n, its N-th; with -c and -v as read), else 1,\n"
    "                    naming a point where they differ\n"
    "      --no-edit   read the dialogue's lines without line editing\n"
    "      --help      display this help and exit\n"
    "      --version   output version information and exit\n"
    "\n";

// Kept apart from the head so that UsageText can put the function list between them.
constexpr std::string_view kUsageTail =
    "\n"
    "Reasons why an expression has no derivative go to standard error.\n"
    "\n"
    "Exit status:\n"
    " 0  every expression derived, or the dialogue ended normally;\n"
    " 1  some expression had no derivative (--check: G is not the derivative);\n"
    " 2  a usage error, or a read or write error.\n";

// The catalog's names in alphabetical order, as many to a line as fit in
// 80 columns.
std::string FunctionList() {
  constexpr std::size_t kWidth = 80;
  std::vector<std::string_view> names;
  for (const catalog::Function& function : catalog::kFunctions) names.push_back(function.name);
  // Sorts the views only; the catalog keeps its own order.
  std::sort(names.begin(), names.end());
  std::string list = "Functions, each applied to a parenthesised argument:\n ";
  std::size_t column = 1;
  for (const std::string_view name : names) {
    // `column` is the number of characters already on the line, and a name costs one more than its
    // length. At column 76 "sin" ends exactly at 80 and stays; at 77 it would need 81 and starts a
    // new line.
    if (column + 1 + name.size() > kWidth) {
      list += "\n ";
      column = 1;
    }
    list += ' ';
    list += name;
    column += 1 + name.size();
  }
  list += '\n';
  return list;
}

}  // namespace

std::string UsageText() {
  std::string text(kUsageHead);
  text += FunctionList();
  text += kUsageTail;
  return text;
}

// DERIVE_VERSION must be a string literal, as it is joined to its neighbours at compile time. The
// extern declaration in the header gives this const external linkage.
const std::string_view kVersionText =
    "derive " DERIVE_VERSION
    "\n"
    "Copyright (c) 2026 The derive authors.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

const std::string_view kTryHelpText = "Try 'derive --help' for more information.\n";

// Operands and atText are views of the strings in `argv`, which must therefore outlive the result.
// getopt reorders the local copy of the pointers, not the caller's array.
Options ParseOptions(int argc, char* const* argv) {
  Options options;
  // getopt names the program by argv[0]; the messages say "derive" however
  // the program was started.
  std::vector<char*> args(argv, argv + argc);
  std::string name = "derive";
  // With argc 0 this makes the slot that the next line writes to.
  if (args.empty()) args.push_back(nullptr);
  args[0] = name.data();
  args.push_back(nullptr);
  // Leaves out the closing null pointer, as argc does.
  const int count = static_cast<int>(args.size()) - 1;

  optind = 0;  // a whole new scan, in tests too
  opterr = 1;
  // These flags tell an option given with its default value from one not given: "-j 1" without -b
  // is still an error.
  bool jobsGiven = false;
  bool orderGiven = false;
  bool atGiven = false;
  bool checkGiven = false;
  while (options.action != Options::Action::kUsageError) {
    const int option = getopt_long(count, args.data(), kShortOptions.data(), kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'b':
        options.mode = Options::Mode::kBatch;
        break;
      case 'j':
        jobsGiven = true;
        if (!ReadJobs(optarg, options.jobs)) {
          RejectArgument(options, "invalid number of jobs", "0 to " + std::to_string(kMostJobs));
        }
        break;
      case 's':
        options.simplify = true;
        break;
      case 'n':
        orderGiven = true;
        if (!ReadOrder(optarg, options.order)) {
          RejectArgument(options, "invalid order of derivative",
                         "0 to " + std::to_string(kMostOrder));
        }
        break;
      case kLatex:
        options.latex = true;
        break;
      case kSteps:
        options.steps = true;
        break;
      case kCheck:
        checkGiven = true;
        break;
      case kAt:
        atGiven = true;
        // Only kept for now, since a -v that decides what the number is for may come later: "--at
        // 2 -v t" means t=2.
        options.atText = optarg;
        break;
      case 'c':
        options.common = true;
        break;
      case 'v':
        if (const std::optional<std::string> wrong = notation::RefusedVariable(optarg)) {
          RejectArgument(options, "invalid variable", *wrong);
        } else {
          options.variables += optarg[0];
        }
        break;
      case kNoEdit:
        options.lineEditing = false;
        break;
      case kHelp:
        // The first of --help and --version wins, but a usage error found later replaces either.
        if (options.action == Options::Action::kRun) options.action = Options::Action::kHelp;
        break;
      case kVersion:
        if (options.action == Options::Action::kRun) options.action = Options::Action::kVersion;
        break;
      default:
        RefuseOption(options, args, count);
        break;
    }
  }
  if (options.action == Options::Action::kUsageError) return options;
  // Waits for the end of the loop because -b may come after -j.
  if (jobsGiven && options.mode != Options::Mode::kBatch) {
    options.action = Options::Action::kUsageError;
    options.usageError = "-j, --jobs applies only with -b, --batch";
    return options;
  }
  if (!ResolveVariables(options, orderGiven)) return options;
  if (atGiven) {
    // With order 3 in x the letters are "xxx"; reduced to "x", they let a plain number serve as
    // the point.
    const std::string distinct = DistinctLetters(options.orderVariables);
    if (const std::optional<std::string> wrong =
            ReadPoint(options.atText, distinct.empty() ? "x" : distinct, options.at)) {
      options.action = Options::Action::kUsageError;
      options.usageError = "invalid point: '" + std::string(options.atText) + "' (" + *wrong + ")";
      return options;
    }
  }
  // By now getopt has moved the operands behind the options: "x^2 -s" has become "-s x^2", with
  // optind at x^2.
  for (int i = optind; i < count; ++i) options.operands.emplace_back(args[i]);
  if (checkGiven) {
    ResolveCheck(options);
    return options;
  }
  // Batch mode keeps its operands as file names; with none and no -b, the mode stays the dialogue.
  if (options.mode != Options::Mode::kBatch && !options.operands.empty()) {
    options.mode = Options::Mode::kArguments;
  }
  return options;
}

}  // namespace derive::console
