#include "text/text_utils.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "catalog/characters.h"
#include "text/byte_search.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// Where the ')' that closes the '(' at position 1 stands; 0 when none does.
// Eight characters at a time, taking only the parentheses among them.
TextPosition MatchOfFirst(std::string_view chars) {
  int depth = 0;
  std::size_t i = 1;
  if constexpr (byte_search::kWordAtATime) {
    for (; i + 8 <= chars.size(); i += 8) {
      const std::uint64_t word = byte_search::WordAt(chars.data() + i);
      const std::uint64_t opens = byte_search::EqualBytes(word, '(');
      for (std::uint64_t parens = opens | byte_search::EqualBytes(word, ')'); parens != 0;
           parens &= parens - 1) {
        const std::uint64_t lowest = parens & (~parens + 1);
        if ((opens & lowest) != 0) {
          ++depth;
        } else if (depth-- == 0) {
          return static_cast<TextPosition>(i + std::countr_zero(lowest) / 8 + 1);
        }
      }
    }
  }
  for (; i < chars.size(); ++i) {
    if (chars[i] == '(') {
      ++depth;
    } else if (chars[i] == ')' && depth-- == 0) {
      return static_cast<TextPosition>(i + 1);
    }
  }
  return 0;
}

// How many of the `leading` pairs of parentheses that open the text
// enclose it whole, one inside the other: the k-th leading '(' encloses
// what the first k-1 pairs leave when its ')' is the k-th character from
// the end. One pass over the text. Apart from the one-pair case, which
// needs no table and so no stack canary.
[[gnu::noinline]] TextPosition NestedEnclosingPairs(std::string_view s, TextPosition leading) {
  const auto length = static_cast<TextPosition>(s.size());
  // closedAt[k]: where the k-th leading '(' is closed, 0 while open
  TextPosition closedAt[ExprString::kCapacity + 1];
  std::fill_n(closedAt, leading + 1, 0);
  TextPosition open = leading;  // the innermost leading '(' still open
  int innerDepth = 0;           // groups opened after the leading run
  for (TextPosition p = leading + 1; p <= length && open > 0; ++p) {
    const char c = s[p - 1];
    if (c == '(') {
      ++innerDepth;
    } else if (c == ')') {
      if (innerDepth > 0) {
        --innerDepth;
      } else {
        closedAt[open--] = p;
      }
    }
  }
  TextPosition pairs = 0;
  while (pairs < leading && closedAt[pairs + 1] == length - pairs) ++pairs;
  return pairs;
}

// How many pairs of parentheses enclose the whole text, one inside the
// other.
[[gnu::noinline]] TextPosition EnclosingPairs(std::string_view s) {
  const auto length = static_cast<TextPosition>(s.size());
  TextPosition leading = 0;
  while (leading < length && s[leading] == '(') ++leading;
  // The outermost pair can enclose the text only when it ends the text.
  if (leading == 0 || s.back() != ')') return 0;
  if (leading == 1) return MatchOfFirst(s) == length ? 1 : 0;
  return NestedEnclosingPairs(s, leading);
}

// The text without the pairs of parentheses that enclose it whole. Most
// texts do not even begin with a parenthesis. A '(' without its ')' is left
// in place: stripping it would take the last character, which is no
// parenthesis, with it.
std::string_view WithoutEnclosingPairs(std::string_view s) {
  if (s.empty() || s.front() != '(') return s;
  const TextPosition pairs = EnclosingPairs(s);
  if (pairs == 0) return s;
  return StretchOf(s, pairs + 1, static_cast<TextPosition>(s.size()) - 2 * pairs);
}

// Spaces vanish, and each run of signs becomes '-' when it holds an odd
// number of '-', else '+'. Folding pairs until none is left gives the same,
// since every fold keeps the parity of the minus signs. Only the runs that
// hold a space or two signs change: the text between them is copied whole.
[[gnu::noinline]] void FoldSpacesAndSigns(ExprString& s) {
  const std::string_view text = s.View();
  char folded[ExprString::kCapacity];
  std::size_t at = byte_search::FirstSpaceOrSignPair(s, 0);
  if (at == std::string_view::npos) return;  // nothing to fold
  std::size_t length = 0;
  std::size_t from = 0;
  const auto keep = [&](std::size_t end) {
    std::memcpy(folded + length, text.data() + from, end - from);
    length += end - from;
  };
  for (; at != std::string_view::npos; at = byte_search::FirstSpaceOrSignPair(s, from)) {
    // The run begins at the signs right before what was found.
    std::size_t start = at;
    while (start > from && IsSign(text[start - 1])) --start;
    keep(start);
    bool anySign = false;
    bool negative = false;
    std::size_t end = start;
    for (; end < text.size() && (text[end] == ' ' || IsSign(text[end])); ++end) {
      if (text[end] == ' ') continue;
      negative = negative != (text[end] == '-');
      anySign = true;
    }
    if (anySign) folded[length++] = negative ? '-' : '+';
    from = end;
  }
  keep(text.size());
  (void)s.Assign({folded, length});
}

}  // namespace

bool NormalizeJoinedSigns(ExprString& s, bool signsJoined) {
  if (signsJoined) FoldSpacesAndSigns(s);
  if (s.First() == '+') s.Delete(1, 1);
  if (s.First() == '.') return s.Insert("0", 1);
  return true;
}

bool NormalizeSigns(ExprString& s) { return NormalizeJoinedSigns(s, true); }

[[gnu::noinline]] void TidyNumber(ExprString& s) {
  ExprString tidy;
  for (const char c : s.View()) {
    if (c != ' ') (void)tidy.Append(c);
  }
  if (tidy.Contains('.')) {
    while (!tidy.Empty() && tidy.Last() == '0') tidy.DropLast();
  }
  if (!tidy.Empty() && tidy.Last() == '.') tidy.DropLast();
  if (tidy == "-0") tidy.Delete(1, 1);
  s = tidy;
}

void StripEnclosingPairs(Budget& budget, ExprString& s) {
  const Charge<cost_model::kTextUtility> charge(budget);
  if (!charge.Passed()) return;
  const std::string_view inner = WithoutEnclosingPairs(s.View());
  if (inner.size() != s.Length()) (void)s.Assign(inner);
}

void StripEnclosingPairs(Budget& budget, std::string_view& s) {
  const Charge<cost_model::kTextUtility> charge(budget);
  if (!charge.Passed()) return;
  s = WithoutEnclosingPairs(s);
}

void Parenthesize(Budget& budget, ExprString& s) {
  const Charge<cost_model::kTextUtility> charge(budget);
  if (!charge.Passed()) return;
  StripOuterParens(budget, s);
  budget.RequireFit(s.Insert("(", 1));
  budget.RequireFit(s.Append(')'));
}

void Join(Budget& budget, ExprString& out, std::initializer_list<std::string_view> pieces) {
  out.Clear();
  for (const std::string_view piece : pieces) AppendText(budget, out, piece);
}

}  // namespace derive
