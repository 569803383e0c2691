#pragma once

#include <cstddef>
#include <vector>

#include "byte_stream.h"
#include "derive/expr_string.h"

namespace derive::console {

// What the byte 26 (Ctrl-Z) means in the input.
enum class CtrlZ : unsigned char {
  kEndsInput,  // the dialogue's convention: the end of the input
  kOrdinary,   // a character like any other (batch input)
};

// Splits console input into lines. A line ends at LF, at CR, or at CR LF
// taken together. The end of the source, or the byte 26 (Ctrl-Z) when it
// ends the input, ends the input for good: nothing after that Ctrl-Z is
// ever read. Every other byte, NUL and control bytes included, is an
// ordinary character.
class LineReader {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

  explicit LineReader(ByteSource& source, std::size_t blockBytes = kBlockBytes,
                      CtrlZ ctrlZ = CtrlZ::kEndsInput);

  // Reads the next line into `line`, without its line end. Only the first
  // 255 characters are kept; the rest of an over-long line is consumed up to
  // and including its line end and dropped. Returns false, with `line`
  // empty, when the input ends before any character of a line; a last line
  // that has characters but no line end is still a line.
  bool ReadLine(ExprString& line);
  // Whether the line read last had more than 255 characters.
  [[nodiscard]] bool LastLineCut() const { return lastLineCut_; }

 private:
  // Reads the next block; false when the input has ended.
  bool Refill();

  ByteSource& source_;
  std::vector<char> block_;
  std::size_t next_ = 0;  // the first byte not yet taken
  std::size_t held_ = 0;  // the bytes of block_ that the last read filled
  bool ended_ = false;
  bool ctrlZEndsInput_;
  bool lastLineCut_ = false;
  // The last line ended at a CR that was the last byte held, so a LF at the
  // start of the next block still belongs to it. The line is handed over
  // without waiting for that block.
  bool lfMayFollow_ = false;
};

}  // namespace derive::console
