#pragma once

// std::from_chars and std::to_chars for real numbers, or, where the
// standard library has neither (the libc++ of the WebAssembly build), the
// same conversions by the C library, which reads and writes exactly too.

#include <charconv>
#include <cstddef>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace derive::chars {

#if defined(__cpp_lib_to_chars)

template <typename Real>
std::from_chars_result FromChars(const char* first, const char* last, Real& value) {
  return std::from_chars(first, last, value);
}

// The number with `decimals` digits after the point, as "%.*f" writes it.
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals) {
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
}

#else

namespace detail {
inline float ReadReal(const char* text, char** end, float) { return std::strtof(text, end); }
inline double ReadReal(const char* text, char** end, double) { return std::strtod(text, end); }
inline long double ReadReal(const char* text, char** end, long double) {
  return std::strtold(text, end);
}
}  // namespace detail

// Only what std::from_chars reads: no space, '+' or hexadecimal before the
// digits, which the C library would take too. Out of range, the value is
// left as it was.
template <typename Real>
std::from_chars_result FromChars(const char* first, const char* last, Real& value) {
  const auto length = static_cast<std::size_t>(last - first);
  char text[512];
  const bool hexadecimal = length >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
  if (length == 0 || length >= sizeof text || *first == '+' || *first == ' ' || hexadecimal) {
    return {first, std::errc::invalid_argument};
  }
  std::memcpy(text, first, length);
  text[length] = '\0';
  if ((text[0] < '0' || text[0] > '9') && text[0] != '.' && text[0] != '-' && text[0] != 'i' &&
      text[0] != 'I' && text[0] != 'n' && text[0] != 'N') {
    return {first, std::errc::invalid_argument};
  }
  char* end = nullptr;
  errno = 0;
  const Real read = detail::ReadReal(text, &end, Real{});
  const std::size_t taken = static_cast<std::size_t>(end - text);
  if (taken == 0) return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {first + taken, std::errc::result_out_of_range};
  value = read;
  return {first + taken, std::errc()};
}

inline std::to_chars_result ToCharsFixed(char* first, char* last, double value, int decimals) {
  const auto room = static_cast<std::size_t>(last - first);
  char text[512];
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (length < 0 || static_cast<std::size_t>(length) > room) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

#endif

}  // namespace derive::chars
