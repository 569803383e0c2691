#include "history_format.h"

#include <algorithm>

namespace derive::console {

namespace {

constexpr char kEscape = '\\';

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Printable ASCII but the escape stands for itself, and so does every byte
// past ASCII (libedit keeps a multibyte character whole).
bool StandsForItself(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte > ' ' && byte < 0x7f && c != kEscape) || byte >= 0x80;
}

// The byte of "\^C" (C & 037, "\^?" for DEL).
char Control(char c) { return c == '?' ? '\x7f' : static_cast<char>(c & 037); }

char Meta(char c) { return static_cast<char>(static_cast<unsigned char>(c) | 0200); }

// The C escapes that libedit's decoding knows.
bool CEscape(char c, std::string& entry) {
  constexpr std::string_view kNames = "ntrbavfsE\\";
  constexpr std::string_view kBytes = "\n\t\r\b\a\v\f \x1b\\";
  const std::size_t at = kNames.find(c);
  if (at == std::string_view::npos) return false;
  entry += kBytes[at];
  return true;
}

// One line as libedit's strvis writes it: "\040" and the like in octal,
// "\^A" for a control character, "\M-c" and "\M^c" for one with the high
// bit set, "\\" and the C escapes. False for anything else.
bool DecodeLine(std::string_view line, std::string& entry) {
  entry.clear();
  std::size_t i = 0;
  const auto next = [&](char& c) {
    if (i == line.size()) return false;
    c = line[i++];
    return true;
  };
  char c = 0;
  while (next(c)) {
    if (c != kEscape) {
      entry += c;
      continue;
    }
    if (!next(c)) return false;
    if (IsOctal(c)) {
      int value = c - '0';
      for (int digits = 1; digits < 3 && i < line.size() && IsOctal(line[i]); ++digits) {
        value = value * 8 + (line[i++] - '0');
      }
      entry += static_cast<char>(value & 0377);
      continue;
    }
    const bool meta = c == 'M';
    if (meta && !next(c)) return false;
    if (meta && c == '-') {
      if (!next(c)) return false;
      entry += Meta(c);
      continue;
    }
    if (c == '^') {
      if (!next(c)) return false;
      entry += meta ? Meta(Control(c)) : Control(c);
      continue;
    }
    if (meta || !CEscape(c, entry)) return false;
  }
  return true;
}

std::string EncodeLine(std::string_view entry) {
  std::string line;
  for (const char c : entry) {
    if (StandsForItself(c)) {
      line += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    line += kEscape;
    line += static_cast<char>('0' + (byte >> 6));
    line += static_cast<char>('0' + ((byte >> 3) & 07));
    line += static_cast<char>('0' + (byte & 07));
  }
  return line;
}

}  // namespace

bool StartsAsHistory(std::string_view text) {
  return text.empty() || text.starts_with(kHistoryCookie);
}

std::vector<std::string> DecodeHistoryLines(std::string_view text) {
  std::vector<std::string> entries;
  std::string entry;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    if (DecodeLine(text.substr(0, end), entry)) entries.push_back(entry);
    text.remove_prefix(end + 1);
  }
  return entries;
}

std::string EncodeHistory(const std::vector<std::string>& entries, std::size_t mostBytes) {
  std::vector<std::string> lines;
  std::size_t bytes = kHistoryCookie.size();
  // The newest first, until the next would not fit.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    std::string line = EncodeLine(*entry);
    if (bytes + line.size() + 1 > mostBytes) break;
    bytes += line.size() + 1;
    lines.push_back(std::move(line));
  }
  std::string file(kHistoryCookie);
  file.reserve(bytes);
  std::for_each(lines.rbegin(), lines.rend(), [&file](const std::string& line) {
    file += line;
    file += '\n';
  });
  return file;
}

}  // namespace derive::console
