#include "scan/scanners.h"

#include "text/characters.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// A sign right after one of these is the sign of what follows.
bool IsUnaryPrefix(char c) { return c == '*' || c == '/' || c == '^'; }

// How many groups a scan may open, one inside the other: each level of a
// group skip charges its own frame to the stack budget and runs the guard.
int GroupDepthAllowed(const Budget& budget) {
  const std::uint32_t reserved = budget.ReservedStack();
  if (reserved > Budget::kMostReservedStack) return 0;
  return static_cast<int>((Budget::kMostReservedStack - reserved) / stack_charges::kGroupSkip);
}

// The position of a left-to-right pass over a text, read in place. Outside
// parentheses every character is shown to the scanner's test; a '(' opens a
// group that is skipped to its matching ')'.
class Scan {
 public:
  Scan(Budget& budget, std::string_view text, TextPosition start)
      : budget_(budget),
        chars_(text.data()),
        length_(static_cast<TextPosition>(text.size())),
        p_(start) {}

  [[nodiscard]] bool AtEnd() const { return p_ > length_; }
  [[nodiscard]] char C() const { return chars_[p_ - 1]; }
  [[nodiscard]] char Before() const { return p_ > 1 ? chars_[p_ - 2] : '\0'; }
  [[nodiscard]] TextPosition P() const { return p_; }
  // The deepest nesting of groups skipped so far.
  [[nodiscard]] int DeepestGroup() const { return deepest_; }
  void Advance() { ++p_; }

  // With C on a '(', moves past the ')' that closes it; false when the text
  // ends first, leaving the position one behind the text for each group left
  // open, or when the nesting exhausts the stack budget (the derivation has
  // then failed).
  bool SkipGroup() {
    const int allowed = GroupDepthAllowed(budget_);
    int depth = 0;
    for (; p_ <= length_; ++p_) {
      const char c = chars_[p_ - 1];
      if (c == '(') {
        if (++depth > deepest_) deepest_ = depth;
        if (depth > allowed) {
          budget_.FailOnStack();
          return false;
        }
      } else if (c == ')' && --depth == 0) {
        ++p_;
        return true;
      }
    }
    p_ = length_ + depth;
    return false;
  }

  // Passes over a number: digits, a point and digits, then 'E', an optional
  // sign and digits. Only a capital 'E' continues a number.
  void SkipNumber() {
    while (!AtEnd() && IsDigit(C())) Advance();
    if (!AtEnd() && C() == '.') {
      Advance();
      while (!AtEnd() && IsDigit(C())) Advance();
    }
    if (!AtEnd() && C() == 'E') {
      Advance();
      if (!AtEnd() && IsSign(C())) Advance();
      while (!AtEnd() && IsDigit(C())) Advance();
    }
  }

 private:
  Budget& budget_;
  const char* chars_;
  TextPosition length_;
  TextPosition p_;
  int deepest_ = 0;
};

// Notes a top-level '*', '/' or '^' at `p` when it is the first of its kind.
void NoteOperator(TopLevelSurvey& survey, char c, TextPosition p) {
  TextPosition* first = nullptr;
  if (c == '*') first = &survey.productStop;
  if (c == '/') first = &survey.quotientStop;
  if (c == '^') first = &survey.powerStop;
  if (first != nullptr && *first == 0) *first = p;
}

// The stop of the first top-level `op`.
TextPosition StopAtOperator(Budget& budget, char op, std::string_view text, TextPosition start) {
  Scan scan(budget, text, start);
  if (scan.AtEnd()) return start + 1;
  while (!scan.AtEnd()) {
    const char c = scan.C();
    if (c == op) return scan.P();
    if (c == '(') {
      if (!scan.SkipGroup()) return scan.P() + 1;
    } else {
      scan.Advance();
    }
  }
  return scan.P();
}

// The stop of the first top-level '+' or '-' that is an operator, or of a
// ')' that closes no group (except one at the start, which is passed over).
// With a survey, it also notes the first top-level '*', '/' and '^' that it
// passes and the deepest group it skips.
TextPosition StopAtSumOperator(Budget& budget, std::string_view text, TextPosition start, char& op,
                               TopLevelSurvey* survey = nullptr) {
  op = '\0';
  Scan scan(budget, text, start);
  if (scan.AtEnd()) return start + 1;
  while (!scan.AtEnd()) {
    const char c = scan.C();
    // Letters and '^' are the only characters above the digits that matter.
    if (c > '9') {
      if (c == '^' && survey != nullptr) NoteOperator(*survey, c, scan.P());
      scan.Advance();
      continue;
    }
    if (c == ')' && scan.P() > start) return scan.P();
    if (IsSign(c) && !IsUnaryPrefix(scan.Before())) {
      op = c;
      return scan.P();
    }
    if (c == '(') {
      const bool closed = scan.SkipGroup();
      if (survey != nullptr) survey->deepestGroup = scan.DeepestGroup();
      if (!closed) return scan.P() + 1;
    } else if (IsDigit(c)) {
      scan.SkipNumber();
    } else {
      if (survey != nullptr) NoteOperator(*survey, c, scan.P());
      scan.Advance();
    }
  }
  return scan.P();
}

// The survey of `text` from position 1; its guard has passed.
void Survey(Budget& budget, std::string_view text, TopLevelSurvey& survey) {
  survey = TopLevelSurvey{};
  survey.sumStop = StopAtSumOperator(budget, text, 1, survey.sumOperator, &survey);
  // A scan that passes no operator of its kind stops where this one did:
  // behind the text, or behind the groups left open.
  const auto orSumStop = [&](TextPosition& stop) {
    if (stop == 0) stop = survey.sumStop;
  };
  orSumStop(survey.productStop);
  orSumStop(survey.quotientStop);
  orSumStop(survey.powerStop);
}

void ScanPiece(Budget& budget, char op, std::string_view text, TextPosition start,
               TextPosition& stop, ExprString& piece) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  stop = StopAtOperator(budget, op, text, start);
  (void)piece.Assign(StretchOf(text, start, stop - start));
}

}  // namespace

void ScanSumTerm(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                 ExprString& term, char& op) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  stop = StopAtSumOperator(budget, text, start, op);
  (void)term.Assign(StretchOf(text, start, stop - start));
}

void ScanProductFactor(Budget& budget, std::string_view text, TextPosition start,
                       TextPosition& stop, ExprString& factor) {
  ScanPiece(budget, '*', text, start, stop, factor);
}

void ScanQuotient(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                  ExprString& numerator) {
  ScanPiece(budget, '/', text, start, stop, numerator);
}

void ScanPower(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
               ExprString& piece) {
  ScanPiece(budget, '^', text, start, stop, piece);
}

void SurveySumTerm(Budget& budget, std::string_view text, TopLevelSurvey& survey) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  Survey(budget, text, survey);
}

void detail::GuardedSurveySumTerm(Budget& budget, std::string_view text,
                                  const TopLevelSurvey& known, TopLevelSurvey& survey) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  if (known.deepestGroup > 0 && known.deepestGroup > GroupDepthAllowed(budget)) {
    Survey(budget, text, survey);
    return;
  }
  survey = known;
}

void ScanSumTerm(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                 ExprString& term, char& op, TopLevelSurvey& termSurvey) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  TopLevelSurvey seen;
  stop = StopAtSumOperator(budget, text, start, op, &seen);
  (void)term.Assign(StretchOf(text, start, stop - start));
  // The term read from its own position 1: the same characters, seen the
  // same way, since a sign is no unary prefix.
  const TextPosition shift = start - 1;
  termSurvey = TopLevelSurvey{};
  termSurvey.sumStop = stop - shift;
  termSurvey.deepestGroup = seen.deepestGroup;
  const auto shifted = [&](TextPosition first) {
    return first == 0 ? termSurvey.sumStop : first - shift;
  };
  termSurvey.productStop = shifted(seen.productStop);
  termSurvey.quotientStop = shifted(seen.quotientStop);
  termSurvey.powerStop = shifted(seen.powerStop);
}

void detail::GuardedSurveyedStop(Budget& budget, char op, std::string_view text,
                                 const TopLevelSurvey& survey, TextPosition& stop) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  // A scan that may not go as deep as the survey went runs for itself, so
  // that it fails exactly where it would.
  if (survey.deepestGroup > 0 && survey.deepestGroup > GroupDepthAllowed(budget)) {
    stop = StopAtOperator(budget, op, text, 1);
    return;
  }
  stop = op == '*' ? survey.productStop : op == '/' ? survey.quotientStop : survey.powerStop;
}

void ScanSumTermStop(Budget& budget, std::string_view text, TextPosition& stop) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  char op = '\0';
  stop = StopAtSumOperator(budget, text, 1, op);
}

void ScanOperatorStop(Budget& budget, char op, std::string_view text, TextPosition& stop) {
  const StackCharge charge(budget, stack_charges::kScanner);
  if (!budget.GuardPasses()) return;
  stop = StopAtOperator(budget, op, text, 1);
}

}  // namespace derive
