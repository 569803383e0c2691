#include "regroup.h"

#include <vector>

#include "catalog/characters.h"

namespace derive::simplify {

namespace {

// A sign that ends a term: not the sign of what follows '*', '/' or '^',
// and not the sign of an exponent written after 'E' in a number.
bool EndsTerm(std::string_view text, std::size_t i) {
  if (!IsSign(text[i]) || i == 0) return IsSign(text[i]);
  const char before = text[i - 1];
  if (before == '*' || before == '/' || before == '^') return false;
  if (before != 'E' || i < 2) return true;
  // 'E' continues a number when digits (and a point) come before it.
  std::size_t k = i - 1;
  while (k > 0 && (IsDigit(text[k - 1]) || text[k - 1] == '.')) --k;
  return k == i - 1;
}

enum class Grouping : unsigned char { kFromTheLeft, kFromTheRight };

// Writes the quotient parts of one factor: ((a/b)/c)/d from the left,
// a/(b/(c/d)) from the right.
void WriteChain(const std::vector<std::string>& parts, Grouping grouping, std::string& out) {
  const std::size_t opened = parts.size() > 2 ? parts.size() - 2 : 0;
  if (grouping == Grouping::kFromTheLeft) out.append(opened, '(');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    if (grouping == Grouping::kFromTheRight && i > 0 && i + 1 < parts.size()) out += '(';
    out += parts[i];
    if (grouping == Grouping::kFromTheLeft && i >= 1 && i + 1 < parts.size()) out += ')';
  }
  if (grouping == Grouping::kFromTheRight) out.append(opened, ')');
}

std::string GroupQuotients(std::string_view text, Grouping grouping) {
  std::string out;
  std::vector<std::string> parts(1);
  const auto endFactor = [&] {
    WriteChain(parts, grouping, out);
    parts.assign(1, std::string());
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      // A group is regrouped inside, and stands whole in its part.
      std::size_t depth = 1;
      std::size_t close = i + 1;
      for (; close < text.size() && depth > 0; ++close) {
        if (text[close] == '(') ++depth;
        if (text[close] == ')') --depth;
      }
      const bool closed = depth == 0;
      const std::size_t innerEnd = closed ? close - 1 : close;
      parts.back() += '(';
      parts.back() += GroupQuotients(text.substr(i + 1, innerEnd - i - 1), grouping);
      if (closed) parts.back() += ')';
      i = close - 1;
    } else if (c == '/') {
      parts.emplace_back();
    } else if (c == '*' || EndsTerm(text, i) || c == ')') {
      endFactor();
      out += c;
    } else {
      parts.back() += c;
    }
  }
  endFactor();
  return out;
}

}  // namespace

std::string GroupQuotientsAsPeopleDo(std::string_view text) {
  return GroupQuotients(text, Grouping::kFromTheLeft);
}

std::string GroupQuotientsAsDeriveDoes(std::string_view text) {
  return GroupQuotients(text, Grouping::kFromTheRight);
}

}  // namespace derive::simplify
