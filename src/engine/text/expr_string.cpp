#include <algorithm>
#include <cstring>

#include "derive/expr_string.h"

namespace derive {

bool ExprString::Insert(std::string_view text, TextPosition i) {
  const auto length = static_cast<TextPosition>(length_);
  if (i > length) return Append(text);
  if (i < 1) i = 1;
  // In place: the tail moves up to make room, and what passes 255
  // characters is cut, first from the tail, then from the text.
  const auto before = static_cast<std::size_t>(i - 1);
  const std::size_t tail = length_ - before;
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
