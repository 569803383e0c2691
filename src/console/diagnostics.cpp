/*
 * Builds each diagnostic line from a place and up to three message parts, and can draw a caret
 * beneath a piece of text. Report has WriteLocation turn the place into a prefix, and
 * ReportIoError goes through Report. Report and ShowPlace flush the error stream before they
 * return, so a message is not left in its buffer.
 */
#include "diagnostics.h"

#include <charconv>
#include <cstring>
#include <string>

namespace derive::console {

namespace {

void WriteNumber(ByteSink& sink, std::size_t number) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  static_cast<void>(ec);  // 24 digits hold every size_t
  sink.Write({digits, static_cast<std::size_t>(end - digits)});
}

void WriteLocation(ByteSink& sink, const Location& where) {
  switch (where.kind) {
    case Location::Kind::kNone:
      // With neither place nor column no prefix is written, and the message directly follows
      // "derive: ".
      if (where.column == 0) return;
      sink.Write("column ");
      WriteNumber(sink, where.column);
      sink.Write(": ");
      return;
    case Location::Kind::kFile:
      sink.Write(where.file);
      break;
    case Location::Kind::kFileLine:
      sink.Write(where.file);
      sink.Write(":");
      WriteNumber(sink, where.number);
      break;
    case Location::Kind::kArgument:
      sink.Write("argument ");
      WriteNumber(sink, where.number);
      break;
  }
  // A file named without a line gives a column nothing to count in, so its column is dropped.
  if (where.column != 0 && where.kind != Location::Kind::kFile) {
    sink.Write(":");
    WriteNumber(sink, where.column);
  }
  sink.Write(": ");
}

}  // namespace

void Diagnostics::Report(const Location& where, std::string_view message, std::string_view more,
                         std::string_view rest) {
  if (output_ != nullptr) output_->Flush();
  errors_.Write(kProgram);
  errors_.Write(": ");
  WriteLocation(errors_, where);
  errors_.Write(message);
  errors_.Write(more);
  errors_.Write(rest);
  errors_.Write("\n");
  errors_.Flush();
}

// Column 5 gets four characters of padding after the indent; columns 0 and 1 get none.
void Diagnostics::ShowPlace(std::string_view text, std::size_t column) {
  if (output_ != nullptr) output_->Flush();
  // A control byte could drive the terminal: it is shown as '?'.
  std::string shown(text);
  for (char& c : shown) {
    // Without the cast, a signed char would make bytes from 0x80 up negative, and UTF-8 text would
    // turn into question marks.
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
  }
  errors_.Write("  ");
  errors_.Write(shown);
  errors_.Write("\n  ");
  // Tabs stay tabs, so that the caret stands under its character.
  for (std::size_t i = 0; i + 1 < column; ++i)
    errors_.Write(i < text.size() && text[i] == '\t' ? "\t" : " ");
  errors_.Write("^\n");
  errors_.Flush();
}

void Diagnostics::ReportIoError(const Location& where, std::string_view what, int error) {
  Report(where, what, ": ", std::strerror(error));
}

}  // namespace derive::console
