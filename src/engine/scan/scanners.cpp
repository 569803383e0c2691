#include "scan/scanners.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "catalog/characters.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// A sign right after one of these is the sign of what follows.
bool IsUnaryPrefix(char c) { return c == '*' || c == '/' || c == '^'; }

// How many groups a scan may open, one inside the other: each level of a
// group skip is charged as a frame of its own.
int GroupDepthAllowed(const Budget& budget) {
  return static_cast<int>(budget.LevelsAffordable<cost_model::kGroupSkip>());
}

// What a scan does with a character outside all groups. Most characters it
// passes over; the table tells the others apart in one look.
enum class Role : std::uint8_t { kPass, kOpen, kClose, kSign, kProduct, kQuotient, kPower };

constexpr std::array<Role, 256> kRoles = [] {
  std::array<Role, 256> roles{};
  roles['('] = Role::kOpen;
  roles[')'] = Role::kClose;
  roles['+'] = Role::kSign;
  roles['-'] = Role::kSign;
  roles['*'] = Role::kProduct;
  roles['/'] = Role::kQuotient;
  roles['^'] = Role::kPower;
  return roles;
}();

Role RoleOf(char c) { return kRoles[static_cast<unsigned char>(c)]; }

// Where the group opened by the '(' at text[open] ends, as a scan sees it.
struct GroupEnd {
  bool closed = false;
  // 1-based: behind the closing ')'; when open, one behind the text for each
  // group left open; on a stack failure, the '(' that went too deep.
  TextPosition position = 0;
  int deepest = 0;  // the deepest nesting skipped in this scan so far
};

// Each level of nesting charges a group skip's frame to the stack budget,
// so a nesting deeper than the budget allows fails the derivation. Inline:
// most groups are a few characters long, shorter than a call of their own.
[[gnu::always_inline]] inline GroupEnd SkipGroup(Budget& budget, std::string_view text,
                                                 std::size_t open, int deepest) {
  const int allowed = GroupDepthAllowed(budget);
  int depth = 0;
  for (std::size_t at = open; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '(') {
      ++depth;
      if (depth > deepest) deepest = depth;
      if (depth > allowed) {
        budget.FailOnStack();
        return {false, static_cast<TextPosition>(at + 1), deepest};
      }
    } else if (c == ')' && --depth == 0) {
      return {true, static_cast<TextPosition>(at + 2), deepest};
    }
  }
  return {false, static_cast<TextPosition>(text.size()) + depth, deepest};
}

void SkipDigits(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
}

// Where the number that takes the sign at text[sign] ends, when a scan
// standing at text[from] passes over one: digits, a point and digits, then
// 'E', a sign and digits; 0 when the sign is no number's. Between the two
// stand only characters that the scan passes over.
std::size_t EndOfNumberTakingSign(std::string_view text, std::size_t from, std::size_t sign) {
  std::size_t at = from;
  while (at < sign) {
    if (!IsDigit(text[at])) {
      ++at;
      continue;
    }
    SkipDigits(text, at);
    if (text[at] == '.') SkipDigits(text, ++at);
    if (text[at] != 'E') continue;
    if (++at == sign) {
      SkipDigits(text, ++at);
      return at;
    }
    SkipDigits(text, at);
  }
  return 0;
}

// Notes a top-level '*', '/' or '^' at `p` when it is the first of its kind.
void NoteOperator(TopLevelSurvey& survey, Role role, TextPosition p) {
  TextPosition& first = role == Role::kProduct    ? survey.productStop
                        : role == Role::kQuotient ? survey.quotientStop
                                                  : survey.powerStop;
  if (first == 0) first = p;
}

// The stop of the first top-level `op`: a '(' opens a group that is skipped
// whole, every other character is passed over.
TextPosition StopAtOperator(Budget& budget, char op, std::string_view text, TextPosition start) {
  const std::size_t length = text.size();
  if (start > static_cast<TextPosition>(length)) return start + 1;
  int deepest = 0;
  for (auto at = static_cast<std::size_t>(start - 1); at < length; ++at) {
    const char c = text[at];
    if (c == op) return static_cast<TextPosition>(at + 1);
    if (c != '(') continue;
    const GroupEnd group = SkipGroup(budget, text, at, deepest);
    if (!group.closed) return group.position + 1;
    deepest = group.deepest;
    at = static_cast<std::size_t>(group.position - 2);  // the ')'
  }
  return static_cast<TextPosition>(length) + 1;
}

// The stop of the first top-level '+' or '-' that is an operator, or of a
// ')' that closes no group (except one at the start, which is passed over).
// It also notes in `survey` the first top-level '*', '/' and '^' that it
// passes and the deepest group it skips.
//
// Numbers are passed over like names, but a number takes a sign after its
// 'E' ("2E-3"): at a sign after an 'E' the characters since the scan last
// stood on one of its own are read again, as numbers, to tell.
TextPosition StopAtSumOperator(Budget& budget, std::string_view text, TextPosition start, char& op,
                               TopLevelSurvey& survey) {
  op = '\0';
  const std::size_t length = text.size();
  if (start > static_cast<TextPosition>(length)) return start + 1;
  auto at = static_cast<std::size_t>(start - 1);
  if (text[at] == ')') ++at;
  std::size_t stood = at;  // where the scan last stood on a character of its own
  for (; at < length; ++at) {
    const char c = text[at];
    const Role role = RoleOf(c);
    if (role == Role::kPass) continue;
    if (role >= Role::kProduct) {
      NoteOperator(survey, role, static_cast<TextPosition>(at + 1));
      stood = at + 1;
      continue;
    }
    if (role == Role::kOpen) {
      const GroupEnd group = SkipGroup(budget, text, at, survey.deepestGroup);
      survey.deepestGroup = group.deepest;
      if (!group.closed) return group.position + 1;
      at = static_cast<std::size_t>(group.position - 2);  // the ')'
      stood = at + 1;
      continue;
    }
    if (role == Role::kClose) return static_cast<TextPosition>(at + 1);
    const char before = at > 0 ? text[at - 1] : '\0';
    if (IsUnaryPrefix(before)) {
      stood = at + 1;
      continue;
    }
    if (before == 'E') {
      const std::size_t numberEnd = EndOfNumberTakingSign(text, stood, at);
      if (numberEnd != 0) {
        at = numberEnd - 1;
        stood = numberEnd;
        continue;
      }
    }
    op = c;
    return static_cast<TextPosition>(at + 1);
  }
  return static_cast<TextPosition>(length) + 1;
}

// The same without a survey.
TextPosition StopAtSumOperator(Budget& budget, std::string_view text, TextPosition start,
                               char& op) {
  TopLevelSurvey unused;
  return StopAtSumOperator(budget, text, start, op, unused);
}

// The survey of `text` from position 1; its guard has passed.
void Survey(Budget& budget, std::string_view text, TopLevelSurvey& survey) {
  survey = TopLevelSurvey{};
  survey.sumStop = StopAtSumOperator(budget, text, 1, survey.sumOperator, survey);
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
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
  stop = StopAtOperator(budget, op, text, start);
  (void)piece.Assign(StretchOf(text, start, stop - start));
}

}  // namespace

void ScanSumTerm(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                 ExprString& term, char& op) {
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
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
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
  Survey(budget, text, survey);
}

void detail::GuardedSurveySumTerm(Budget& budget, std::string_view text,
                                  const TopLevelSurvey& known, TopLevelSurvey& survey) {
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
  if (known.deepestGroup > 0 && known.deepestGroup > GroupDepthAllowed(budget)) {
    Survey(budget, text, survey);
    return;
  }
  survey = known;
}

void ScanSumTerm(Budget& budget, std::string_view text, TextPosition start, TextPosition& stop,
                 ExprString& term, char& op, TopLevelSurvey& termSurvey) {
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
  TopLevelSurvey seen;
  stop = StopAtSumOperator(budget, text, start, op, seen);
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
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
  // A scan that may not go as deep as the survey went runs for itself, so
  // that it fails exactly where it would.
  if (survey.deepestGroup > 0 && survey.deepestGroup > GroupDepthAllowed(budget)) {
    stop = StopAtOperator(budget, op, text, 1);
    return;
  }
  stop = op == '*' ? survey.productStop : op == '/' ? survey.quotientStop : survey.powerStop;
}

void ScanSumTermStop(Budget& budget, std::string_view text, TextPosition& stop) {
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
  char op = '\0';
  stop = StopAtSumOperator(budget, text, 1, op);
}

void ScanOperatorStop(Budget& budget, char op, std::string_view text, TextPosition& stop) {
  const Charge<cost_model::kScanner> charge(budget);
  if (!charge.Passed()) return;
  stop = StopAtOperator(budget, op, text, 1);
}

}  // namespace derive
