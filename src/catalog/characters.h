#pragma once

namespace derive {

// The character classes that the scanners, the sign folding, the number
// syntax and the readers of both notations share: ASCII only, so that a
// byte of a UTF-8 sequence is never taken for a letter.
[[nodiscard]] constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] constexpr bool IsSign(char c) { return c == '+' || c == '-'; }

}  // namespace derive
