#pragma once

// The golden records' format, shared by the tool that writes them and the
// tests that replay them: the escapes, the budget settings and how an
// outcome is written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "derive/derive.h"
#include "text/resource_guard.h"

namespace derive::golden {

// A record's text field: "\\", "\t", "\n", "\r" and "\xHH" for every other
// byte below 0x20 or from 0x7f up. `leading` also escapes a '#' in first
// place, where the line would otherwise read as a comment.
inline std::string Escape(std::string_view text, bool leading = false) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte >= 0x7f || (leading && i == 0 && byte == '#')) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

// The text an escaped field stands for; nothing for a malformed escape.
inline std::optional<std::string> Unescape(std::string_view field) {
  const auto hexValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x': {
        if (i + 2 >= field.size()) return std::nullopt;
        const int high = hexValue(field[i + 1]);
        const int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The fields of a line split at TABs.
inline std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A field's decimal number; nothing unless the whole field is one.
inline std::optional<long> Number(std::string_view field) {
  const std::string text(field);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return std::nullopt;
  return value;
}

// The budget a derivation runs with: the pool drained to `freeBlocks` free
// blocks (-1: untouched) and `reservedStack` bytes of the stack budget taken
// beforehand, exactly as the guard tests starve it.
struct Setting {
  std::int32_t freeBlocks = -1;
  std::uint32_t reservedStack = 0;
};

inline constexpr std::int32_t kPoolBlocks = kHeapBytes / kScratchBlockBytes;
inline constexpr std::uint32_t kStackLimit = kStackBytes;

// Why a derivation failed, as the record writes it.
inline std::string_view ShortageName(Shortage shortage) {
  switch (shortage) {
    case Shortage::kStack:
      return "!stack";
    case Shortage::kHeap:
      return "!pool";
    case Shortage::kLength:
    case Shortage::kNone:
      break;
  }
  // A text that normalising would push past 255 characters fails before any
  // guard runs, with no shortage noted.
  return "!length";
}

// The outcome field: "=" and the escaped derivative, or why it failed. A
// failure that still handed out a text would be written "!why=text"; no
// engine so far does that.
inline std::string Written(bool failed, std::string_view why, const ExprString& text) {
  std::string outcome(failed ? why : "");
  if (!failed || !text.Empty()) {
    outcome += '=';
    outcome += Escape(text.View());
  }
  return outcome;
}

}  // namespace derive::golden
