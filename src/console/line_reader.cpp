/*
 * Cuts the bytes of a ByteSource into lines. ReadLine searches the block in memory for a line end
 * and calls Refill when the block is used up, so one line may be gathered from several blocks.
 * Between calls next_ and held_ mark what is left of the block, and lfMayFollow_ remembers a CR
 * that closed it.
 */
#include "line_reader.h"

#include <algorithm>
#include <string_view>

namespace derive::console {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfInput = 26;  // Ctrl-Z

bool EndsLine(char c) { return c == kLineFeed || c == kCarriageReturn || c == kEndOfInput; }
bool EndsLineOnly(char c) { return c == kLineFeed || c == kCarriageReturn; }

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t blockBytes, CtrlZ ctrlZ)
    : source_(source),
      block_(std::max<std::size_t>(blockBytes, 1)),
      ctrlZEndsInput_(ctrlZ == CtrlZ::kEndsInput) {}

bool LineReader::Refill() {
  next_ = 0;
  held_ = source_.Read(block_);
  // Sticky: once ended_ is set, ReadLine returns false without asking the source again.
  if (held_ == 0) {
    ended_ = true;
    return false;
  }
  if (lfMayFollow_) {
    lfMayFollow_ = false;
    // If this LF is the whole block, next_ equals held_ and ReadLine's loop simply refills again.
    if (block_[0] == kLineFeed) next_ = 1;
  }
  return true;
}

bool LineReader::ReadLine(ExprString& line) {
  line.Clear();
  lastLineCut_ = false;
  if (ended_) return false;
  bool hasCharacters = false;
  for (;;) {
    if (next_ == held_ && !Refill()) return hasCharacters;

    const char* const start = block_.data() + next_;
    const char* const end = block_.data() + held_;
    const char* const stop = ctrlZEndsInput_ ? std::find_if(start, end, EndsLine)
                                             : std::find_if(start, end, EndsLineOnly);
    const std::string_view characters(start, static_cast<std::size_t>(stop - start));
    if (!characters.empty()) {
      hasCharacters = true;
      // With 200 characters kept of 255, a piece of 100 finds room for 55: those are appended and
      // the line counts as cut.
      const std::size_t room = ExprString::kCapacity - line.Length();
      if (characters.size() > room) lastLineCut_ = true;
      static_cast<void>(line.Append(characters.substr(0, room)));
    }
    next_ += characters.size();
    if (next_ == held_) continue;

    const char lineEnd = block_[next_++];
    // Reached only when Ctrl-Z ends the input; otherwise the search above does not stop at it.
    if (lineEnd == kEndOfInput) {
      ended_ = true;
      return hasCharacters;
    }
    if (lineEnd == kCarriageReturn) {
      if (next_ < held_) {
        if (block_[next_] == kLineFeed) ++next_;
      } else {
        lfMayFollow_ = true;
      }
    }
    return true;
  }
}

}  // namespace derive::console
