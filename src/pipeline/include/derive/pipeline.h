#pragma once

// One line of input in, its whole answer out: the text the program writes
// for it, what it says of it on standard error (as data), and its share of
// the exit status. The program's dialogue, its arguments and batch modes and
// its worker threads all answer their lines here, so another program that
// calls AnswerLine gets exactly what derive would print.
//
//   derive::LineForm form;
//   form.simplified = true;                      // derive -s -b
//   derive::LineScratch scratch;                 // one per thread
//   const derive::LineAnswer answer = derive::AnswerLine(form, scratch, "x*x");
//   // answer.output == "2*x\n", answer.diagnostics empty, answer.status == 0

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "derive/derive.h"

namespace derive {

// How a line is answered: as `derive -b` writes a line of a file, as
// `derive EXPR...` writes an expression given as an argument (the two differ
// only in the words of their messages), or as the dialogue answers a line
// typed at its prompt.
enum class LineMode : unsigned char { kBatch, kArguments, kDialogue };

// A letter and its value, for the values of --at.
struct LetterValue {
  char letter = 'x';
  double value = 0.0;
};

// What is shown of each line: the options of the program that shape it.
struct LineForm {
  LineMode mode = LineMode::kBatch;
  bool simplified = false;  // -s
  bool latex = false;       // --latex
  int order = 1;            // -n, from 0 (the function itself) to 99
  bool steps = false;       // --steps: each derivation's rules as a tree
  bool common = false;      // -c: lines in the common notation
  // The variable of each order from the first (-v, once for each); an order
  // past the last letter is by x.
  std::string variables = "x";
  // --at: the values of the function and of each derivative where these
  // letters have these values (e has its own, and with `common` pi too);
  // none when empty. `atText` is the point as the values name it: "2" in
  // "f'(2) = 12".
  std::vector<LetterValue> at;
  std::string atText;
  // The dialogue only: also say, for a person, why a line has no
  // derivative. Scripts' lines always have their diagnostics.
  bool hints = false;
};

// One thing said of a line, in the GNU form once the caller adds the
// program's name and the line's place: "derive: FILE:LINE[:COLUMN]: message".
struct LineDiagnostic {
  std::size_t column = 0;  // from 1; 0 when it is of the whole line
  std::string message;     // "no rule for 'foo(x)'", "warning: line cut to 255 characters"
};

struct LineAnswer {
  // Every byte written for the line, line ends included.
  std::string output;
  // In the order they are written, after the output.
  std::vector<LineDiagnostic> diagnostics;
  // The exit status the line alone gives: 1 when a script's line has no
  // derivative, else 0 (the dialogue's lines always give 0).
  int status = 0;
  // The dialogue only: the line was "end", and the dialogue ends after it.
  bool endsDialogue = false;
};

// What answering takes besides the line: an engine and the memory the
// simplifier makes its trees in, kept from line to line so that a line
// costs no new memory. One per thread; they share nothing.
class LineScratch {
 public:
  LineScratch();
  ~LineScratch();
  LineScratch(const LineScratch&) = delete;
  LineScratch& operator=(const LineScratch&) = delete;

  struct Parts;
  [[nodiscard]] Parts& Get() { return *parts_; }

 private:
  std::unique_ptr<Parts> parts_;
};

// The answer to `line` (without its line end). `cut`: the line was longer
// than the 255 characters an expression holds and has been cut to them; a
// longer `line` is cut here.
[[nodiscard]] LineAnswer AnswerLine(const LineForm& form, LineScratch& scratch,
                                    std::string_view line, bool cut = false);
// The same into `answer`, whose memory is kept: a caller answering line
// after line into one answer allocates nothing once its texts are large
// enough.
void AnswerLine(const LineForm& form, LineScratch& scratch, std::string_view line, bool cut,
                LineAnswer& answer);

}  // namespace derive
