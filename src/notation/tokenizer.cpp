#include <cstddef>
#include <string_view>
#include <vector>

#include "catalog/characters.h"
#include "notation/token.h"

namespace derive::notation {

namespace {

// A comma between two digits is taken into the number, so that '1,5' is
// reported as a number written with a comma rather than as a stray comma.
bool IsDecimalComma(std::string_view line, std::size_t at) {
  return line[at] == ',' && at > 0 && IsDigit(line[at - 1]) && at + 1 < line.size() &&
         IsDigit(line[at + 1]);
}

// Behind 'E', an optional sign and digits; `at` is on the 'E'. Without
// digits the 'E' is no exponent but a letter of its own.
std::size_t ExponentEnd(std::string_view line, std::size_t at) {
  std::size_t look = at + 1;
  if (look < line.size() && IsSign(line[look])) ++look;
  if (look >= line.size() || !IsDigit(line[look])) return at;
  while (look < line.size() && IsDigit(line[look])) ++look;
  return look;
}

std::size_t NumberEnd(std::string_view line, std::size_t at) {
  while (at < line.size() && (IsDigit(line[at]) || line[at] == '.' || IsDecimalComma(line, at))) {
    ++at;
  }
  if (at < line.size() && line[at] == 'E') return ExponentEnd(line, at);
  return at;
}

std::size_t NameEnd(std::string_view line, std::size_t at) {
  while (at < line.size() && IsLetter(line[at])) ++at;
  return at;
}

// One UTF-8 sequence as one token, so that a message can quote it whole;
// a byte that begins none stands alone.
std::size_t OtherEnd(std::string_view line, std::size_t at) {
  const auto lead = static_cast<unsigned char>(line[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 1;
  std::size_t end = at + 1;
  while (end < at + length && end < line.size() &&
         (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return end;
}

struct Extent {
  TokenKind kind;
  std::size_t end;
};

Extent ExtentAt(std::string_view line, std::size_t at) {
  const char c = line[at];
  if (IsDigit(c) || c == '.') return {TokenKind::kNumber, NumberEnd(line, at)};
  if (IsLetter(c)) return {TokenKind::kName, NameEnd(line, at)};
  if (c == '*' && at + 1 < line.size() && line[at + 1] == '*') {
    return {TokenKind::kDoubleStar, at + 2};
  }
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
      return {TokenKind::kOperator, at + 1};
    case '(':
      return {TokenKind::kOpen, at + 1};
    case ')':
      return {TokenKind::kClose, at + 1};
    case '|':
      return {TokenKind::kBar, at + 1};
    default:
      return {TokenKind::kOther, OtherEnd(line, at)};
  }
}

}  // namespace

std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    const Extent extent = ExtentAt(line, at);
    tokens.push_back({extent.kind, line.substr(at, extent.end - at), static_cast<int>(at) + 1});
    at = extent.end;
  }
  return tokens;
}

bool IsWellFormedNumber(std::string_view number) {
  const std::string_view mantissa = number.substr(0, number.find('E'));
  std::size_t points = 0;
  std::size_t digits = 0;
  for (const char c : mantissa) {
    if (c == ',') return false;
    if (c == '.') ++points;
    if (IsDigit(c)) ++digits;
  }
  return points <= 1 && digits > 0;
}

}  // namespace derive::notation
