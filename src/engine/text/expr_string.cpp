#include <algorithm>
#include <cstring>

#include "derive/expr_string.h"
#include "text/vector_path.h"

namespace derive {

namespace {

// The block of bytes that a short tail moves in: all of it is loaded before
// any of it is stored, so the move may overlap itself.
constexpr std::size_t kMovedBlock = 64;

// Moves the kMovedBlock bytes at `from` up by `by` bytes: four loads and
// four stores, where a library move of the tail's exact length branches on
// it.
void MoveBlockUp(char* from, std::size_t by) {
#if defined(DERIVE_SSE2)
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
  char* const to = from + by;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), c);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), d);
#else
  std::memmove(from + by, from, kMovedBlock);
#endif
}

}  // namespace

bool ExprString::Insert(std::string_view text, TextPosition i) {
  const auto length = static_cast<TextPosition>(length_);
  if (i > length) return Append(text);
  if (i < 1) i = 1;
  // In place: the tail moves up to make room, and what passes 255
  // characters is cut, first from the tail, then from the text.
  const auto before = static_cast<std::size_t>(i - 1);
  const std::size_t tail = length_ - before;
  // A short tail, as a parenthesis put in front of a text has, moves as one
  // block when the block stays inside the buffer.
  if (tail <= kMovedBlock && length_ + text.size() + kMovedBlock <= kCapacity) {
    MoveBlockUp(chars_ + before, text.size());
    // Most texts put in are one character, a parenthesis or a zero.
    if (text.size() == 1) {
      chars_[before] = text.front();
    } else {
      CopyShortOrMove(chars_ + before, text.data(), text.size());
    }
    length_ = static_cast<std::uint8_t>(length_ + text.size());
    return true;
  }
  const std::size_t room = kCapacity - before;
  const std::size_t textKept = std::min(text.size(), room);
  const std::size_t tailKept = std::min(tail, room - textKept);
  std::memmove(chars_ + before + textKept, chars_ + before, tailKept);
  std::memcpy(chars_ + before, text.data(), textKept);
  length_ = static_cast<std::uint8_t>(before + textKept + tailKept);
  return textKept == text.size() && tailKept == tail;
}

void ExprString::Delete(TextPosition i, TextPosition n) {
  const auto length = static_cast<TextPosition>(length_);
  if (n <= 0 || i > length) return;
  if (i < 1) {
    n -= 1 - i;  // the stretch before position 1 is empty
    i = 1;
    if (n <= 0) return;
  }
  n = std::min(n, length - i + 1);
  std::memmove(chars_ + (i - 1), chars_ + (i - 1 + n),
               static_cast<std::size_t>(length - i + 1 - n));
  length_ = static_cast<std::uint8_t>(length - n);
}

TextPosition ExprString::PositionOf(std::string_view text) const {
  if (length_ == 0) return 0;
  const std::size_t at = View().find(text);
  return at == std::string_view::npos ? 0 : static_cast<TextPosition>(at + 1);
}

}  // namespace derive
