#include "scan/predicates.h"

#include <bit>
#include <cstdint>
#include <string_view>

#include "scan/scanners.h"
#include "text/byte_search.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

namespace {

// True when the scan for `op` from position 1 stops before the last
// character.
bool StopsEarly(Budget& budget, char op, const ExprString& s) {
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ScanOperatorStop(budget, op, s.View(), stop);
  return stop < length;
}

// What the sum scan from position 1 answers, read from the parentheses and
// signs alone; for a scan that cannot fail. Every top-level ')' and sign
// is one the scan looks at, except a sign right after an 'E', which a number
// may take: there only the scan can tell.
enum class SumAnswer : std::uint8_t { kNo, kYes, kAskTheScan };

SumAnswer AnswerFromParensAndSigns(std::string_view s) {
  int depth = 0;
  const auto stopsAt = [&](std::size_t i) {
    return i + 1 < s.size() ? SumAnswer::kYes : SumAnswer::kNo;
  };
  // Whether the character at i (0-based), a parenthesis or a sign, settles
  // the answer.
  const auto settles = [&](std::size_t i, SumAnswer& answer) {
    const char c = s[i];
    if (c == '(') {
      ++depth;
      return false;
    }
    if (depth > 0) {
      if (c == ')') --depth;
      return false;
    }
    if (c == ')') {
      if (i == 0) return false;  // one at the start is passed over
      answer = stopsAt(i);
      return true;
    }
    const char before = i > 0 ? s[i - 1] : '\0';
    if (before == '*' || before == '/' || before == '^') return false;
    answer = before == 'E' ? SumAnswer::kAskTheScan : stopsAt(i);
    return true;
  };
  SumAnswer answer = SumAnswer::kNo;
  std::size_t i = 0;
  if constexpr (byte_search::kWordAtATime) {
    for (; i + 8 <= s.size(); i += 8) {
      const std::uint64_t word = byte_search::WordAt(s.data() + i);
      for (std::uint64_t marks =
               byte_search::EqualBytes(word, '(') | byte_search::EqualBytes(word, ')') |
               byte_search::EqualBytes(word, '+') | byte_search::EqualBytes(word, '-');
           marks != 0; marks &= marks - 1) {
        if (settles(i + static_cast<std::size_t>(std::countr_zero(marks)) / 8, answer)) {
          return answer;
        }
      }
    }
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if ((c == '(' || c == ')' || c == '+' || c == '-') && settles(i, answer)) return answer;
  }
  // no stop inside the text: the scan ends behind it, or behind the groups
  // left open
  return SumAnswer::kNo;
}

// Whether `a` or `b` stands outside all groups before the last character,
// as the scans for them from position 1 find it, read from the parentheses
// and the operators alone; for scans that cannot fail. A ')' that closes no
// group is passed over.
bool OperatorBeforeTheLast(std::string_view s, char a, char b) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const char c = s[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (depth == 0 && (c == a || c == b)) {
      return true;
    }
  }
  return false;
}

using detail::kMostScanStack;

// The guarded predicate itself, whose stop the scan writes through a
// reference: out of line, so that the common answer, read from the
// parentheses and signs, needs no stack canary.
[[gnu::noinline]] bool ScannedTopLevelSum(Budget& budget, const ExprString& s) {
  const StackCharge charge(budget, stack_charges::kPredicate);
  if (!budget.GuardPasses()) return false;
  if (!byte_search::HoldsEither(s, '+', '-')) return false;
  const auto length = static_cast<TextPosition>(s.Length());
  TextPosition stop = length;
  ScanSumTermStop(budget, s.View(), stop);
  return stop < length;
}

}  // namespace

bool detail::ScanForTopLevelSum(Budget& budget, const ExprString& s) {
  // The text holds a sign (HasTopLevelSum has looked) whenever the scan
  // could not fail: the guard on entry would pass then.
  if (!budget.Failed() && budget.GuardWouldPass(kMostScanStack, 0)) {
    const SumAnswer answer = AnswerFromParensAndSigns(s.View());
    if (answer != SumAnswer::kAskTheScan) return answer == SumAnswer::kYes;
  }
  return ScannedTopLevelSum(budget, s);
}

bool detail::ScanForTopLevelProduct(Budget& budget, const ExprString& s) {
  if (!budget.Failed() && budget.GuardWouldPass(kMostScanStack, 0)) {
    return OperatorBeforeTheLast(s.View(), '*', '/');
  }
  const StackCharge charge(budget, stack_charges::kPredicate);
  if (!budget.GuardPasses()) return false;
  if (!byte_search::HoldsEither(s, '*', '/')) return false;
  return StopsEarly(budget, '*', s) || StopsEarly(budget, '/', s);
}

bool detail::ScanForTopLevelPower(Budget& budget, const ExprString& s) {
  if (!budget.Failed() && budget.GuardWouldPass(kMostScanStack, 0)) {
    return OperatorBeforeTheLast(s.View(), '^', '^');
  }
  const StackCharge charge(budget, stack_charges::kPredicate);
  if (!budget.GuardPasses()) return false;
  if (!byte_search::Holds(s, '^')) return false;
  return StopsEarly(budget, '^', s);
}

}  // namespace derive
