#include "text/text_utils.h"

#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

bool IsSign(char c) { return c == '+' || c == '-'; }

// Position of the ')' that closes the '(' at position 1, or 0 when the text
// ends first. Groups nest only as deep as the text is long, so a depth count
// stands in for the skip of each inner group.
TextPosition MatchOfFirstParen(const ExprString& s) {
  const auto length = static_cast<TextPosition>(s.Length());
  int depth = 0;
  for (TextPosition p = 2; p <= length; ++p) {
    const char c = s.At(p);
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return p;
      --depth;
    }
  }
  return 0;
}

// True when the text holds a space or two signs in a row.
bool NeedsFolding(std::string_view text) {
  bool afterSign = false;
  for (const char c : text) {
    if (c == ' ') return true;
    const bool sign = IsSign(c);
    if (sign && afterSign) return true;
    afterSign = sign;
  }
  return false;
}

// Spaces vanish, and each run of signs becomes '-' when it holds an odd
// number of '-', else '+'. Folding pairs until none is left gives the same,
// since every fold keeps the parity of the minus signs.
void FoldSpacesAndSigns(ExprString& s) {
  char folded[ExprString::kCapacity];
  std::size_t length = 0;
  bool inRun = false;
  bool runNegative = false;
  for (const char c : s.View()) {
    if (c == ' ') continue;
    if (IsSign(c)) {
      runNegative = inRun ? runNegative != (c == '-') : c == '-';
      inRun = true;
      continue;
    }
    if (inRun) folded[length++] = runNegative ? '-' : '+';
    inRun = false;
    folded[length++] = c;
  }
  if (inRun) folded[length++] = runNegative ? '-' : '+';
  (void)s.Assign({folded, length});
}

}  // namespace

bool NormalizeSigns(ExprString& s) {
  if (NeedsFolding(s.View())) FoldSpacesAndSigns(s);
  if (s.First() == '+') s.Delete(1, 1);
  if (s.First() == '.') return s.Insert("0", 1);
  return true;
}

void TidyNumber(ExprString& s) {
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

void StripOuterParens(ExprString& s) {
  const StackCharge charge(stack_charges::kTextUtility);
  if (!GuardPasses()) return;
  // A '(' without its ')' is left in place: stripping it would take the
  // last character, which is no parenthesis, with it.
  while (s.First() == '(' && MatchOfFirstParen(s) == static_cast<TextPosition>(s.Length())) {
    s = s.Stretch(2, static_cast<TextPosition>(s.Length()) - 2);
  }
}

void Parenthesize(ExprString& s) {
  const StackCharge charge(stack_charges::kTextUtility);
  if (!GuardPasses()) return;
  StripOuterParens(s);
  RequireFit(s.Insert("(", 1));
  RequireFit(s.Append(')'));
}

void Join(ExprString& out, std::initializer_list<std::string_view> pieces) {
  out.Clear();
  for (const std::string_view piece : pieces) AppendText(out, piece);
}

void AppendText(ExprString& out, std::string_view piece) { RequireFit(out.Append(piece)); }

}  // namespace derive
