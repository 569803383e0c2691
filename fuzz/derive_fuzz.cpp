// Drives the engine with arbitrary bytes, the per-line pipeline with its
// first line in every mode and many forms, and the dialogue and batch mode
// with arbitrary multi-line input through memory and through real file
// descriptors, and stops at the first broken invariant.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "batch.h"
#include "derivation_loop.h"
#include "derivation_pool.h"
#include "derive/derive.h"
#include "derive/pipeline.h"
#include "diagnostics.h"
#include "entry/engine_state.h"
#include "fd_stream.h"
#include "memory_stream.h"
#include "simplify.h"
#include "steps_tree.h"
#include "text/resource_guard.h"

namespace {

// The fuzzer reports the input that made a check abort.
void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}

// Ten nested sines: a derivation that fails, its derivative being too long.
std::string FailingInput() {
  std::string text = "x";
  for (int i = 0; i < 10; ++i) text = "sin(" + text + ")";
  return text;
}

// The one engine of the whole run, seen from inside: what a call leaves
// behind would show in the next.
derive::EngineState& FuzzEngine() {
  static const auto state = std::make_unique<derive::EngineState>();
  return *state;
}

// The console's scratch, also for the whole run.
derive::LineScratch& ConsoleScratch() {
  static derive::LineScratch scratch;
  return scratch;
}

// Every scratch block is back in the pool and the stack budget is whole.
void RequireBudgetWhole() {
  const derive::Budget& budget = FuzzEngine().differentiator.Resources();
  Require(budget.FreeHeap() == derive::kHeapBytes, "every scratch block is back in the pool");
  Require(budget.FreeStack() == derive::kStackBytes, "the stack budget is whole again");
}

struct Derived {
  bool failed;
  std::string text;
};

// The same derivation with an observer: the same outcome and the budget
// whole again, every piece begun ended, and the tree's top line the whole
// text's derivative.
void CheckObserved(std::string_view input, const derive::Derivation& plain) {
  derive::pipeline::StepTree tree;
  const derive::Derivation observed = derive::DeriveOn(FuzzEngine(), input, tree);
  Require(observed.failed == plain.failed && observed.cause == plain.cause &&
              observed.text == plain.text && observed.noRule == plain.noRule &&
              observed.unknownPiece == plain.unknownPiece,
          "an observer changes nothing in a derivation");
  RequireBudgetWhole();
  Require(tree.Complete(), "every piece begun is ended");
  if (tree.Nodes().empty()) {
    Require(plain.failed, "a derivation that derives a piece tells of it");
    return;
  }
  const derive::pipeline::StepTree::Node& top = tree.Nodes().front();
  Require(top.failure == plain.cause, "the top piece fails as the derivation does");
  Require(plain.failed || top.derivative == plain.text.View(),
          "the top piece's derivative is the derivative");
  std::string written;
  derive::pipeline::WriteStepTree(written, tree, "\n");
  Require(written.starts_with("d/dx "), "the tree begins with the whole text");
}

Derived Derive(std::string_view input) {
  const derive::Derivation derivation = derive::DeriveOn(FuzzEngine(), input);
  CheckObserved(input, derivation);
  const bool failed = derivation.failed;
  const derive::ExprString& result = derivation.text;
  Require(!failed || result.Empty(), "a failure comes with the empty result");
  Require(failed == (derivation.cause != derive::FailureCause::kNone),
          "a failure has a cause, and only a failure");
  Require(!derivation.noRule || !derivation.unknownPiece.Empty(),
          "a piece without a rule is named");
  RequireBudgetWhole();
  // An engine made for the call gives the same.
  bool threadFailed = false;
  const derive::ExprString threadResult =
      derive::DeriveExpression(derive::ExprString(input), threadFailed);
  Require(threadFailed == failed && threadResult == result, "every engine derives alike");
  return {failed, std::string(result.View())};
}

std::string RunConsole(std::string_view input, std::size_t maxRead, bool steps = false,
                       bool common = false, std::string_view orderVariables = "x") {
  derive::console::MemoryByteSource source{std::string(input), maxRead};
  derive::console::MemoryByteSink sink;
  derive::console::DialogueSettings settings;
  settings.scratch = &ConsoleScratch();
  settings.form.steps = steps;
  settings.form.common = common;
  settings.form.variables = std::string(orderVariables.begin(), orderVariables.end());
  settings.form.order = static_cast<int>(orderVariables.size());
  Require(derive::console::RunDerivationLoop(source, sink, settings) == 0,
          "the loop exits with code 0");
  return sink.Contents();
}

std::size_t Occurrences(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

// A file in memory, closed with its holder.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("derive-fuzz", MFD_CLOEXEC)) {
    Require(fd_ >= 0, "a memory file can be made");
  }
  explicit MemoryFile(std::string_view contents) : MemoryFile() {
    Require(write(fd_, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()),
            "the memory file takes the input");
    Require(lseek(fd_, 0, SEEK_SET) == 0, "the memory file rewinds");
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  [[nodiscard]] int Fd() const { return fd_; }
  [[nodiscard]] std::string Contents() const {
    std::string contents;
    char block[4096];
    for (off_t at = 0;;) {
      const ssize_t got = pread(fd_, block, sizeof block, at);
      Require(got >= 0, "the memory file reads back");
      if (got == 0) return contents;
      contents.append(block, static_cast<std::size_t>(got));
      at += got;
    }
  }

 private:
  int fd_;
};

// The dialogue through file descriptors, with blocks of `blockBytes` on
// the way out, as the program runs it.
std::string RunConsoleOnFiles(std::string_view input, std::size_t blockBytes) {
  const MemoryFile in(input);
  const MemoryFile out;
  {
    derive::console::FdByteSource source(in.Fd());
    derive::console::FdByteSink sink(out.Fd(), blockBytes);
    Require(derive::console::RunDerivationLoop(source, sink) == 0, "the loop exits with code 0");
    sink.Flush();
    Require(sink.Error() == 0 && source.Error() == 0, "memory files do not fail");
  }
  return out.Contents();
}

// A transcript without the lines of its trees, which begin with "d/dx "
// or with a space: no other line of the dialogue does.
std::string WithoutTrees(std::string_view transcript) {
  std::string kept;
  while (!transcript.empty()) {
    const std::size_t end = transcript.find("\r\n");
    const std::size_t length = end == std::string_view::npos ? transcript.size() : end + 2;
    const std::string_view line = transcript.substr(0, length);
    if (!line.starts_with("d/dx ") && !line.starts_with(' ')) kept += line;
    transcript.remove_prefix(length);
  }
  return kept;
}

std::size_t CountLines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n' || i + 1 == text.size()) ++lines;
  }
  return lines;
}

// Pools of one job and of several, for the whole run.
derive::console::DerivationPool& FuzzPool(std::size_t jobs) {
  static derive::console::DerivationPool one(1);
  static derive::console::DerivationPool three(3);
  return jobs == 1 ? one : three;
}

struct BatchRun {
  std::string output;
  std::string errors;
  derive::console::ExitStatus status;
};

// Batch mode on `jobs` threads: one LF-ended output line per input line,
// whatever the bytes, and a diagnostic on every line that has no
// derivative.
BatchRun CheckBatch(std::string_view input, std::size_t jobs) {
  const MemoryFile in(input);
  const MemoryFile out;
  derive::console::MemoryByteSink errors;
  derive::console::Diagnostics diagnostics(errors);
  derive::console::ExitStatus status;
  {
    derive::console::FdByteSource source(in.Fd());
    derive::console::FdByteSink sink(out.Fd());
    status = derive::console::RunBatch(FuzzPool(jobs), source, "-", {}, sink, diagnostics);
    sink.Flush();
  }
  const std::string output = out.Contents();
  Require(
      static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n')) == CountLines(input),
      "batch mode writes one line per input line");
  Require(output.empty() || output.back() == '\n', "every batch line ends with LF");
  const bool emptyLine = output.starts_with("\n") || output.find("\n\n") != std::string::npos;
  Require((status == derive::console::ExitStatus::kNoDerivative) == emptyLine,
          "a line without a derivative is an empty line, and sets the exit status");
  Require(!emptyLine || !errors.Contents().empty(), "a line without a derivative is reported");
  Require(errors.Contents().empty() || errors.Contents().starts_with("derive: -:"),
          "diagnostics name the input and the line");
  return {output, errors.Contents(), status};
}

// Whether a text holds two signs in a row, spaces left out as LaTeX
// leaves them out.
bool HasSignPair(std::string_view text) {
  char last = ' ';
  for (const char c : text) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && (last == '+' || last == '-')) return true;
    last = c;
  }
  return false;
}

// The simplified form of a derivative: simplifying it again changes
// nothing, and the text is read back the same. Neither it nor a LaTeX form
// holds two signs in a row.
void CheckSimplified(const std::string& derivative) {
  const std::optional<std::string> plainLatex = derive::simplify::AsLatex(derivative, false);
  Require(!plainLatex || !HasSignPair(*plainLatex), "the LaTeX holds no two signs in a row");
  const std::optional<std::string> simplified = derive::simplify::Simplified(derivative);
  if (!simplified) return;
  Require(!simplified->empty(), "a simplified derivative is not empty");
  Require(!HasSignPair(*simplified), "a simplified derivative holds no two signs in a row");
  Require(derive::simplify::Simplified(*simplified) == simplified,
          "simplifying a simplified derivative changes nothing");
  const std::optional<std::string> latex = derive::simplify::AsLatex(derivative, true);
  Require(latex.has_value(), "a derivative that simplifies has a LaTeX form");
  Require(!HasSignPair(*latex), "the simplified LaTeX holds no two signs in a row");
}

// A form of what is shown, chosen by the bits of `choice`.
derive::LineForm FormOf(derive::LineMode mode, unsigned choice) {
  derive::LineForm form;
  form.mode = mode;
  form.simplified = (choice & 1U) != 0;
  form.latex = (choice & 2U) != 0;
  form.steps = (choice & 4U) != 0;
  form.common = (choice & 8U) != 0;
  form.order = static_cast<int>((choice >> 4U) % 4U);
  if ((choice & 64U) != 0) {
    form.at = {{'x', 0.7}, {'a', 2.0}};
    form.atText = "x=0.7,a=2";
  }
  if ((choice & 128U) != 0) form.variables = "ay";
  form.hints = true;
  return form;
}

// The whole answer of one line, in each mode: a script's is one line, LF
// ended, before its steps, empty where the line has no derivative, which
// is said and sets the status; arguments mode differs only in its words;
// the dialogue's lines end in CR LF and never set the status. Answering
// again, into a used answer, gives the same.
void CheckPipeline(std::string_view line, unsigned choice) {
  static derive::LineScratch scratch;
  const derive::LineForm batch = FormOf(derive::LineMode::kBatch, choice);
  const derive::LineAnswer answer = derive::AnswerLine(batch, scratch, line);
  const std::size_t lineEnd = answer.output.find('\n');
  Require(lineEnd != std::string::npos, "a script's answer is a line");
  Require(batch.steps || lineEnd + 1 == answer.output.size(), "without steps, one line");
  Require((answer.status == 1) == (lineEnd == 0), "an empty line is no derivative, and sets 1");
  Require(answer.status == 0 || !answer.diagnostics.empty(), "no derivative without a reason");
  for (const derive::LineDiagnostic& said : answer.diagnostics) {
    Require(!said.message.empty(), "a diagnostic says something");
    Require(said.column <= std::min(line.size(), derive::ExprString::kCapacity) + 1,
            "a column is in the line or just past it");
  }
  derive::LineAnswer reused = derive::AnswerLine(batch, scratch, "sin(x)*x^2");
  derive::AnswerLine(batch, scratch, line, false, reused);
  Require(reused.output == answer.output && reused.status == answer.status &&
              reused.diagnostics.size() == answer.diagnostics.size(),
          "an answer does not depend on the one before");

  const derive::LineAnswer argument =
      derive::AnswerLine(FormOf(derive::LineMode::kArguments, choice), scratch, line);
  Require(argument.output == answer.output && argument.status == answer.status &&
              argument.diagnostics.size() == answer.diagnostics.size(),
          "an argument is answered as a line of a file");

  const derive::LineAnswer dialogue =
      derive::AnswerLine(FormOf(derive::LineMode::kDialogue, choice), scratch, line);
  Require(dialogue.output.ends_with("\r\n"), "the dialogue's lines end in CR LF");
  Require(dialogue.status == 0, "the dialogue's lines leave the status alone");
}

// An output that fails at once: nothing more is read, and the error stays.
void CheckFailedOutput(std::string_view input) {
  int ends[2];
  Require(pipe2(ends, O_CLOEXEC) == 0, "a pipe can be made");
  close(ends[0]);
  derive::console::MemoryByteSource source{std::string(input), 7};
  derive::console::FdByteSink sink(ends[1]);
  derive::console::RunDerivationLoop(source, sink);
  Require(sink.Error() == EPIPE, "a write to a closed pipe fails with EPIPE");
  Require(source.ReadCount() == 0, "the dialogue reads nothing once the prompt could not go out");
  close(ends[1]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // A closed pipe must show as a write error, as where SIGPIPE is ignored.
  signal(SIGPIPE, SIG_IGN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The first line as one expression, derived again after an unrelated
  // derivation that fails: nothing may leak from one call to the next.
  const std::string_view line = bytes.substr(0, derive::ExprString::kCapacity);
  const Derived first = Derive(line);
  static const std::string failing = FailingInput();
  Require(Derive(failing).failed, "the failing input fails");
  const Derived again = Derive(line);
  Require(first.failed == again.failed && first.text == again.text,
          "the same input gives the same output");
  CheckSimplified(first.text);
  // Any text at all, read as a derivative.
  CheckSimplified(std::string(line));
  // Its whole answer, in forms chosen by the bytes after it.
  const std::size_t lineLength = std::min(bytes.find_first_of("\r\n"), bytes.size());
  const std::string_view firstLine = bytes.substr(0, lineLength);
  const unsigned choice = lineLength + 1 < size ? data[lineLength + 1] : 0U;
  CheckPipeline(firstLine, choice);
  CheckPipeline(firstLine, choice ^ 0xffU);

  // The whole input as a console session, once in one block and once a few
  // bytes at a time: the transcript must not depend on how input arrives.
  const std::string whole = RunConsole(bytes, bytes.size() + 1);
  const std::string trickled = RunConsole(bytes, 3);
  Require(whole == trickled, "the transcript does not depend on the read sizes");
  Require(WithoutTrees(RunConsole(bytes, bytes.size() + 1, true)) == whole,
          "--steps only adds the lines of the trees");
  Require(RunConsoleOnFiles(bytes, derive::console::FdByteSink::kBlockBytes) == whole,
          "the transcript through file descriptors is the same");
  Require(RunConsoleOnFiles(bytes, 5) == whole, "small output blocks change nothing");
  // The common notation reads the same lines, each one whole.
  const std::string common = RunConsole(bytes, bytes.size() + 1, false, true);
  Require(common == RunConsole(bytes, 3, false, true),
          "with --common too, the transcript does not depend on the read sizes");
  Require(
      Occurrences(common, derive::console::kPrompt) == Occurrences(whole, derive::console::kPrompt),
      "--common reads the same lines");
  const BatchRun alone = CheckBatch(bytes, 1);
  const BatchRun together = CheckBatch(bytes, 3);
  Require(alone.output == together.output && alone.errors == together.errors &&
              alone.status == together.status,
          "batch mode gives the same for every number of jobs");
  CheckFailedOutput(bytes);
  return 0;
}
