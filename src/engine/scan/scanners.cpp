#include "scan/scanners.h"

#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
// A sign right after one of these is the sign of what follows.
bool IsUnaryPrefix(char c) { return c == '*' || c == '/' || c == '^'; }

// The current position P and character C of a scan. Behind the end of the
// text C is NUL, which none of the scanners' tests matches.
class Cursor {
 public:
  Cursor(const ExprString& text, TextPosition start) : text_(text), p_(start - 1) { Advance(); }

  void Advance() { c_ = text_.At(++p_); }
  void StepBack() { c_ = text_.At(--p_); }
  [[nodiscard]] char C() const { return c_; }
  [[nodiscard]] char Before() const { return text_.At(p_ - 1); }
  [[nodiscard]] TextPosition P() const { return p_; }
  [[nodiscard]] bool PastEnd() const { return p_ > static_cast<TextPosition>(text_.Length()); }

 private:
  const ExprString& text_;
  TextPosition p_;
  char c_ = '\0';
};

// With C on a '(', moves to the ')' that closes it. An unclosed group ends
// just behind the text, and each enclosing unclosed group one further.
void SkipGroup(Cursor& cursor) {
  const StackCharge charge(stack_charges::kGroupSkip);
  if (!GuardPasses()) return;
  do {
    cursor.Advance();
    while (cursor.C() == '(') {
      SkipGroup(cursor);
      cursor.Advance();
    }
  } while (cursor.C() != ')' && !cursor.PastEnd());
}

// A number is passed over whole: digits, a point and digits, then 'E', an
// optional sign and digits. Ends on its last character.
void SkipNumber(Cursor& cursor) {
  while (IsDigit(cursor.C())) cursor.Advance();
  if (cursor.C() == '.') {
    cursor.Advance();
    while (IsDigit(cursor.C())) cursor.Advance();
  }
  if (cursor.C() == 'E') {
    cursor.Advance();
    if (IsSign(cursor.C())) cursor.Advance();
    while (IsDigit(cursor.C())) cursor.Advance();
  }
  cursor.StepBack();
}

// The pass common to all scanners. `isOperator` examines every character
// outside groups and tells whether it ends the scan. Returns the stop.
template <typename IsOperator>
TextPosition ScanFor(const ExprString& text, TextPosition start, bool endsAtClose,
                     IsOperator isOperator) {
  Cursor cursor(text, start);
  bool found = false;
  for (;;) {
    if (cursor.C() == '(') {
      SkipGroup(cursor);
    } else {
      found = isOperator(cursor);
    }
    cursor.Advance();
    // A shortage ends the scan as if the character just examined were the
    // operator.
    if (EngineFailed) found = true;
    if (found || cursor.PastEnd() || (endsAtClose && cursor.C() == ')')) break;
  }
  return found ? cursor.P() - 1 : cursor.P();
}

void ScanForOperator(char op, const ExprString& text, TextPosition start, TextPosition& stop,
                     ExprString& piece) {
  const StackCharge charge(stack_charges::kScanner);
  if (!GuardPasses()) return;
  stop = ScanFor(text, start, false, [op](const Cursor& cursor) { return cursor.C() == op; });
  piece = text.Stretch(start, stop - start);
}

}  // namespace

void ScanSumTerm(const ExprString& text, TextPosition start, TextPosition& stop, ExprString& term,
                 char& op) {
  const StackCharge charge(stack_charges::kScanner);
  if (!GuardPasses()) return;
  char found = '\0';
  stop = ScanFor(text, start, true, [&found](Cursor& cursor) {
    const char c = cursor.C();
    if (IsDigit(c)) {
      SkipNumber(cursor);
      return false;
    }
    if (IsSign(c) && !IsUnaryPrefix(cursor.Before())) {
      found = c;
      return true;
    }
    return false;
  });
  op = found;
  term = text.Stretch(start, stop - start);
}

void ScanProductFactor(const ExprString& text, TextPosition start, TextPosition& stop,
                       ExprString& factor) {
  ScanForOperator('*', text, start, stop, factor);
}

void ScanQuotient(const ExprString& text, TextPosition start, TextPosition& stop,
                  ExprString& numerator) {
  ScanForOperator('/', text, start, stop, numerator);
}

void ScanPower(const ExprString& text, TextPosition start, TextPosition& stop, ExprString& piece) {
  ScanForOperator('^', text, start, stop, piece);
}

}  // namespace derive
