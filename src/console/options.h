#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "derive/pipeline.h"

namespace derive::console {

// What the command line asks for.
struct Options {
  enum class Action : unsigned char { kRun, kHelp, kVersion, kUsageError };
  enum class Mode : unsigned char {
    kDialogue,   // no operands: the prompt loop
    kArguments,  // operands are expressions
    kBatch,      // -b: operands are files of expressions
    kCheck,      // --check: a function and what should be its derivative
  };

  Action action = Action::kRun;
  Mode mode = Mode::kDialogue;
  bool lineEditing = true;  // --no-edit turns it off
  bool simplify = false;    // -s: print derivatives simplified
  int order = 1;            // -n N: the N-th derivative
  bool latex = false;       // --latex: print derivatives as LaTeX
  bool steps = false;       // --steps: the rules of each derivation, as a tree
  bool common = false;      // -c: read the common notation
  // -v V, each in turn; and the variable of each order (x by default)
  std::string variables;
  std::string orderVariables;
  // --at: the point where values are shown (x=2 for "--at 2"; "--at
  // x=0.7,a=2" gives letters values too), and the point as written
  std::vector<LetterValue> at;
  std::string_view atText;
  // Threads, each with its own engine, that derive batch lines (-j); 0 asks
  // for one per core.
  std::size_t jobs = 1;
  std::vector<std::string_view> operands;
  // What was wrong with the command line, when getopt has not said it.
  std::string usageError;
};

// The highest order that -n takes.
inline constexpr int kMostOrder = 99;

// The most threads -j gives: each holds an engine of a little over 1 MiB.
inline constexpr std::size_t kMostJobs = 256;

// Parses `argv` with getopt_long, GNU style: options and operands in any
// order, "--" ending the options. getopt's own messages on a usage error
// go to standard error under the name "derive", whatever argv[0] is.
Options ParseOptions(int argc, char* const* argv);

// The texts of --help (which lists the catalog's functions) and --version,
// and the line after a usage error.
[[nodiscard]] std::string UsageText();
extern const std::string_view kVersionText;
extern const std::string_view kTryHelpText;

}  // namespace derive::console
