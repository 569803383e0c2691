#pragma once

#include <cstddef>
#include <string_view>

#include "byte_stream.h"

namespace derive::console {

// Where a diagnostic points: a file ("exprs.txt"), a line of a file
// ("exprs.txt:3"), a command-line argument ("argument 2"), or nowhere (the
// dialogue, the program as a whole).
struct Location {
  enum class Kind : unsigned char { kNone, kFile, kFileLine, kArgument };

  static Location None() { return {}; }
  static Location File(std::string_view file) { return {Kind::kFile, file, 0}; }
  static Location FileLine(std::string_view file, std::size_t line) {
    return {Kind::kFileLine, file, line};
  }
  static Location Argument(std::size_t number) { return {Kind::kArgument, {}, number}; }

  // The same place, at a column of its line or argument (from 1):
  // "exprs.txt:3:5", "argument 2:5", and "column 5" where there is nothing
  // more to name.
  [[nodiscard]] Location AtColumn(std::size_t at) const {
    Location located = *this;
    located.column = at;
    return located;
  }

  Kind kind = Kind::kNone;
  std::string_view file;
  std::size_t number = 0;
  std::size_t column = 0;  // 0: the whole line
};

// Writes diagnostics, one line each, in the GNU form
//   derive: LOCATION: MESSAGE
// to the error stream, flushing the program's output first so that the two
// streams stay in order on a terminal.
class Diagnostics {
 public:
  static constexpr std::string_view kProgram = "derive";

  explicit Diagnostics(ByteSink& errors, ByteSink* outputToFlushFirst = nullptr)
      : errors_(errors), output_(outputToFlushFirst) {}

  // The message is the concatenation of its parts.
  void Report(const Location& where, std::string_view message, std::string_view more = {},
              std::string_view rest = {});
  // "read error: ..." or "write error: ..." with the system's wording.
  void ReportIoError(const Location& where, std::string_view what, int error);
  // The text a located diagnostic points into, and under it a caret at
  // `column` (from 1), for a person at a terminal.
  void ShowPlace(std::string_view text, std::size_t column);

 private:
  ByteSink& errors_;
  ByteSink* output_;
};

}  // namespace derive::console
