#pragma once

namespace derive::notation {

// The classes of the bytes both notations are written in: ASCII only, so
// that a byte of a UTF-8 sequence is never taken for a letter.
[[nodiscard]] constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] constexpr bool IsSignCharacter(char c) { return c == '+' || c == '-'; }

}  // namespace derive::notation
