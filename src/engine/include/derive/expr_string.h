#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace derive {

// A position in a text, counted from 1. Scans may stop behind the end of a
// full text (256) or further, so it is wider than one byte.
using TextPosition = int;

// n characters of `text` from position i (from 1): i below 1 counts as 1,
// an i beyond the length gives the empty text, n is cut to the characters
// that remain.
[[nodiscard]] constexpr std::string_view StretchOf(std::string_view text, TextPosition i,
                                                   TextPosition n) {
  const auto length = static_cast<TextPosition>(text.size());
  if (i < 1) i = 1;
  if (i > length || n <= 0) return {};
  if (n > length - i + 1) n = length - i + 1;
  // in range by now: no second test, as substr would make
  return {text.data() + (i - 1), static_cast<std::size_t>(n)};
}

// A bounded text of 0 to 255 one-byte characters, held inline. Every
// operation that could make a text longer keeps its first 255 characters and
// reports whether the whole result fitted, so that a caller can refuse to go
// on with a cut text.
//
// Positions count from 1. Copies are by value (only the characters held are
// copied); two texts are equal when they have the same length and the same
// characters, case-sensitive. The operations use no shared state: any number
// of texts may be used at once, from any thread, as long as each text is
// changed by one thread at a time.
class ExprString {
 public:
  static constexpr std::size_t kCapacity = 255;

  ExprString() = default;
  // Keeps the first 255 characters of `text` and drops the rest without
  // notice; use Assign to learn whether all of it fitted.
  explicit ExprString(std::string_view text) { (void)Assign(text); }

  // Only the characters held are copied, never the whole capacity.
  ExprString(const ExprString& other) : length_(other.length_) {
    std::memcpy(chars_, other.chars_, length_);
  }
  ExprString& operator=(const ExprString& other) {
    if (this == &other) return *this;
    length_ = other.length_;
    std::memcpy(chars_, other.chars_, length_);
    return *this;
  }

  // The number of characters held, 0 to 255.
  [[nodiscard]] std::size_t Length() const { return length_; }
  [[nodiscard]] bool Empty() const { return length_ == 0; }
  // The characters held, not NUL-terminated; valid until the text changes.
  [[nodiscard]] std::string_view View() const { return {chars_, length_}; }
  // The character at position p (from 1); outside the text a NUL, which no
  // scanner test matches.
  [[nodiscard]] char At(TextPosition p) const {
    return p >= 1 && p <= static_cast<TextPosition>(length_) ? chars_[p - 1] : '\0';
  }
  // The first and the last character; a NUL for the empty text.
  [[nodiscard]] char First() const { return At(1); }
  [[nodiscard]] char Last() const { return At(static_cast<TextPosition>(length_)); }
  // Texts are short: a plain loop is cheaper than a call into the library.
  [[nodiscard]] bool Contains(char c) const {
    for (std::size_t i = 0; i < length_; ++i) {
      if (chars_[i] == c) return true;
    }
    return false;
  }

  void Clear() { length_ = 0; }
  // Each returns false when the result had to be cut to 255 characters: the
  // text then holds the first 255 characters of the whole result. True means
  // nothing was lost.
  [[nodiscard]] bool Assign(std::string_view text) {
    length_ = 0;
    return Append(text);
  }
  [[nodiscard]] bool Append(std::string_view text) {
    const std::size_t room = kCapacity - length_;
    const bool fits = text.size() <= room;
    const std::size_t taken = fits ? text.size() : room;
    char* const to = chars_ + length_;
    length_ = static_cast<std::uint8_t>(length_ + taken);
    CopyShortOrMove(to, text.data(), taken);
    return fits;
  }
  // Another text: by whole chunks when there is room for them past the
  // result, as there almost always is.
  [[nodiscard]] bool Append(const ExprString& text) {
    if (&text == this || length_ + text.length_ + kChunkBytes > kCapacity) {
      return Append(text.View());
    }
    AppendByChunks(text);
    return true;
  }
  [[nodiscard]] bool Append(char c) {
    if (length_ >= kCapacity) return false;
    chars_[length_++] = c;
    return true;
  }

  // T goes before position i; an i below 1 counts as 1, an i beyond the
  // length appends T. Characters pushed past position 255 are lost. T must
  // not be a stretch of this text.
  [[nodiscard]] bool Insert(std::string_view text, TextPosition i);

  // n characters from position i: i below 1 counts as 1, an i beyond the
  // length gives the empty text, n is cut to the characters that remain.
  [[nodiscard]] ExprString Stretch(TextPosition i, TextPosition n) const {
    return ExprString(StretchView(i, n));
  }
  // The same stretch, read in place; valid until the text changes.
  [[nodiscard]] std::string_view StretchView(TextPosition i, TextPosition n) const {
    return StretchOf(View(), i, n);
  }
  // The characters from position i to the end.
  [[nodiscard]] std::string_view FromView(TextPosition i) const {
    return StretchView(i, static_cast<TextPosition>(kCapacity));
  }
  [[nodiscard]] ExprString From(TextPosition i) const {
    return Stretch(i, static_cast<TextPosition>(kCapacity));
  }
  // Removes n characters at position i; n <= 0 or i beyond the length
  // changes nothing, n is cut to the characters that remain, and for an i
  // below 1 the positions before 1 count among the n (they hold nothing).
  void Delete(TextPosition i, TextPosition n);
  // Removes the last character; the empty text stays empty.
  void DropLast() {
    if (length_ > 0) --length_;
  }
  // Position of the leftmost occurrence of `text`; 0 when there is none and
  // always 0 in the empty text.
  [[nodiscard]] TextPosition PositionOf(std::string_view text) const;

  friend bool operator==(const ExprString& a, const ExprString& b) { return a == b.View(); }
  // Most comparisons are with "0" or "1" or fail on the length, so they are
  // made here rather than in the library.
  friend bool operator==(const ExprString& a, std::string_view b) {
    if (a.length_ != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i) {
      if (a.chars_[i] != b[i]) return false;
    }
    return true;
  }

 private:
  // The engine's writer of templates copies by chunks too.
  friend class ChunkWriter;

  // Pieces are copied by copies of a fixed size that may reach past each
  // piece on both sides, where there is room: a fixed-size copy is a few
  // instructions, where a copy of exactly n bytes branches on n.
  static constexpr std::size_t kChunkBytes = 32;

  // The characters of `piece`, whose whole buffer may be read, to `to` by
  // chunks of kChunkBytes; there must be room for them and a chunk past.
  static void CopyByChunks(char* to, const ExprString& piece) {
    std::memcpy(to, piece.chars_, kChunkBytes);
    for (std::size_t done = kChunkBytes; done < piece.length_; done += kChunkBytes) {
      std::memcpy(to + done, piece.chars_ + done, kChunkBytes);
    }
  }
  void AppendByChunks(const ExprString& piece) {
    CopyByChunks(chars_ + length_, piece);
    length_ = static_cast<std::uint8_t>(length_ + piece.length_);
  }

  // n characters, sizeof(Word) <= n <= 2 * sizeof(Word), as the first and
  // the last word of them, which overlap unless n is twice a word.
  template <typename Word>
  static void CopyHeadAndTail(char* to, const char* from, std::size_t n) {
    Word head = 0;
    Word tail = 0;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
  }

  // Most pieces appended are a few characters long: those are copied here
  // by two loads and two stores that may overlap each other, cheaper than
  // a call into the library. Every load comes before the first store, so a
  // source that is a stretch of the destination's own text is safe too;
  // longer pieces go to memmove for the same reason.
  static void CopyShortOrMove(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      CopyHeadAndTail<std::uint64_t>(to, from, n);
    } else if (n >= 4 && n < 8) {
      CopyHeadAndTail<std::uint32_t>(to, from, n);
    } else if (n > 0 && n < 4) {
      const char first = from[0];
      const char middle = from[n / 2];
      const char last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
    } else if (n > 16) {
      std::memmove(to, from, n);
    }
  }

  std::uint8_t length_ = 0;
  char chars_[kCapacity];
};

static_assert(sizeof(ExprString) == 256, "a text is one length byte and 255 characters");

}  // namespace derive
