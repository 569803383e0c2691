/*
 * Builds the syntax errors for faults in a line, each pairing the column of the token at fault
 * with a lower-case message. Pieces of the line go through Quoted; a stray byte that would not
 * print is spelled in hex instead.
 */
#include "notation/fault_messages.h"

#include <string>
#include <string_view>

namespace derive::notation {

namespace {

std::string HexByte(unsigned char byte) {
  // The byte is unsigned, so both indices stay within 0 to 15 even from 0x80 up; a tab, 0x09,
  // gives "0x09".
  constexpr std::string_view kDigits = "0123456789abcdef";
  return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// A piece that prints as it is: printable ASCII, or a sequence of UTF-8
// that the tokenizer took whole.
bool Prints(std::string_view piece) {
  const auto first = static_cast<unsigned char>(piece.front());
  // Only a lone byte needs the range test: 0x7F and a stray 0xC3 both fail it.
  if (piece.size() > 1) return true;
  return first >= 0x20 && first < 0x7F;
}

}  // namespace

std::string Quoted(std::string_view piece) {
  std::string quoted = "'";
  quoted += piece;
  quoted += '\'';
  return quoted;
}

SyntaxError UnexpectedCharacter(const Token& other) {
  if (!Prints(other.text)) {
    return {other.column,
            "unexpected byte " + HexByte(static_cast<unsigned char>(other.text.front()))};
  }
  return {other.column, "unexpected character " + Quoted(other.text)};
}

SyntaxError MalformedNumber(const Token& number) {
  return {number.column, "malformed number " + Quoted(number.text)};
}

SyntaxError OperandMissingAfter(std::string_view previous, int column) {
  return {column, "expected an operand after " + Quoted(previous)};
}

SyntaxError OperandMissingBefore(const Token& op) {
  return {op.column, "expected an operand before " + Quoted(op.text)};
}

SyntaxError TwoOperators(std::string_view first, const Token& second) {
  std::string both(first);
  both += second.text;
  return {second.column, "two operators in a row: " + Quoted(both)};
}

SyntaxError Unbalanced(const Token& closer) {
  return {closer.column, "unbalanced " + Quoted(closer.text)};
}

SyntaxError NeverClosed(const Token& opener) {
  return {opener.column, Quoted(opener.text) + " is never closed"};
}

}  // namespace derive::notation
