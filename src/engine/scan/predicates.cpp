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

using byte_search::HeldBlock;

// The sixteen characters of a block are read at once, and which of them
// stand outside all groups is worked out from the parentheses before them.
SumAnswer AnswerFromParensAndSigns(const ExprString& s) {
  const std::string_view chars = s.View();
  const std::size_t length = chars.size();
  // The answer when the scan stops at chars[i].
  const auto stopAt = [&](std::size_t i) {
    if (chars[i] != ')' && i > 0 && chars[i - 1] == 'E') return SumAnswer::kAskTheScan;
    return i + 1 < length ? SumAnswer::kYes : SumAnswer::kNo;
  };
  // A ')' at the start is passed over and closes nothing.
  std::size_t at = s.First() == ')' ? 1 : 0;
  int depth = 0;
  std::uint32_t unaryBefore = 0;  // whether the character before `at` is '*', '/' or '^'
  while (at < length) {
    const HeldBlock block(s, at, length);
    const std::uint32_t closes = block.Equal(')');
    const std::uint32_t unary = block.Equal('*') | block.Equal('/') | block.Equal('^');
    const std::uint32_t afterUnary = (unary << 1) | (unaryBefore << (at - block.Start()));
    const std::uint32_t signs = (block.Equal('+') | block.Equal('-')) & ~afterUnary;
    int depthAtStart = depth;
    if (block.Start() < at) {
      // At the very end of the buffer the block begins before `at`: the
      // parentheses it holds there were counted already.
      const std::uint32_t counted = ~block.Stretch() & ((1U << (at - block.Start())) - 1);
      depthAtStart -= std::popcount(block.Equal('(') & counted) - std::popcount(closes & counted);
    }
    const HeldBlock::Nesting nesting = block.NestingFrom(depthAtStart);
    // Up to the first of them, no ')' has closed a group that was not open.
    const std::uint32_t stops = (closes | signs) & nesting.outside & block.Stretch();
    if (stops != 0)
      return stopAt(block.Start() + static_cast<std::size_t>(std::countr_zero(stops)));
    depth = depthAtStart + nesting.change;
    unaryBefore = (unary >> (HeldBlock::kWidth - 1)) & 1U;
    at = block.Start() + HeldBlock::kWidth;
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

using detail::kMostScan;

// The guarded predicate itself, whose stop the scan writes through a
// reference: out of line, so that the common answer, read from the
// parentheses and signs, needs no stack canary.
[[gnu::noinline]] bool ScannedTopLevelSum(Budget& budget, const ExprString& s) {
  const Charge<cost_model::kPredicate> charge(budget);
  if (!charge.Passed()) return false;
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
  if (!budget.Failed() && budget.Affords(kMostScan)) {
    const SumAnswer answer = AnswerFromParensAndSigns(s);
    if (answer != SumAnswer::kAskTheScan) return answer == SumAnswer::kYes;
  }
  return ScannedTopLevelSum(budget, s);
}

bool detail::ScanForTopLevelProduct(Budget& budget, const ExprString& s) {
  if (!budget.Failed() && budget.Affords(kMostScan)) {
    return OperatorBeforeTheLast(s.View(), '*', '/');
  }
  const Charge<cost_model::kPredicate> charge(budget);
  if (!charge.Passed()) return false;
  if (!byte_search::HoldsEither(s, '*', '/')) return false;
  return StopsEarly(budget, '*', s) || StopsEarly(budget, '/', s);
}

bool detail::ScanForTopLevelPower(Budget& budget, const ExprString& s) {
  if (!budget.Failed() && budget.Affords(kMostScan)) {
    return OperatorBeforeTheLast(s.View(), '^', '^');
  }
  const Charge<cost_model::kPredicate> charge(budget);
  if (!charge.Passed()) return false;
  if (!byte_search::Holds(s, '^')) return false;
  return StopsEarly(budget, '^', s);
}

}  // namespace derive
