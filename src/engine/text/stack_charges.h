#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What each guarded routine charges to the stack budget on entry: the frame
// it would take on the engine's reference machine, whose stack is
// kStackBytes. The figures are fixed, not measured, so that a derivation
// fails at the same depth in every build and on every machine. They are made
// of these pieces:
namespace derive::stack_charges {

inline constexpr std::uint16_t kText = 256;    // a text held in the frame (length and 255 chars)
inline constexpr std::uint16_t kLink = 8;      // return address and saved frame link of a call
inline constexpr std::uint16_t kHandle = 4;    // a reference to a scratch text or a frame
inline constexpr std::uint16_t kPosition = 2;  // a text position or a single character

// DiffSum: its copy of the expression; TermStart, TermStop and
// FollowingOperator; its six scratch texts and the object it runs on.
inline constexpr std::uint16_t kDiffSum = kLink + kText + 3 * kPosition + 7 * kHandle;
// DiffProduct and DiffQuotient: four scratch texts, the frame they work on,
// a stop position.
inline constexpr std::uint16_t kDiffProduct = kLink + 5 * kHandle + kPosition;
inline constexpr std::uint16_t kDiffQuotient = kLink + 5 * kHandle + kPosition;
// DiffFactor: InnerDerivative, the scan's start and stop, the frame it works
// on.
inline constexpr std::uint16_t kDiffFactor = kLink + kText + 2 * kPosition + kHandle;
// A scanner reads its text in place: the text and its outputs by handle, the
// position, the character and the found flag.
inline constexpr std::uint16_t kScanner = kLink + 3 * kHandle + 3 * kPosition;
// One level of a scanner's skip of a parenthesised group: the scan it works on.
inline constexpr std::uint16_t kGroupSkip = kLink + kHandle;
// A predicate: the text it reads in place and the stop position.
inline constexpr std::uint16_t kPredicate = kLink + kHandle + kPosition;
// StripOuterParens and Parenthesize: the text they change and a position.
inline constexpr std::uint16_t kTextUtility = kLink + kHandle + kPosition;

}  // namespace derive::stack_charges

namespace derive {

// The cost model: what a level or a routine holds while it runs, its frame
// charged to the stack budget and its scratch blocks counted against the
// pool's size. The guard asks it whether the budget affords what is held;
// a fast path asks it what the work it skips would have held.
struct Cost {
  std::uint32_t stackBytes = 0;
  std::uint32_t blocks = 0;
};

[[nodiscard]] constexpr Cost operator+(Cost a, Cost b) {
  return {a.stackBytes + b.stackBytes, a.blocks + b.blocks};
}

// The rule levels, each of whose cost is one row of kLevelCosts.
enum class Level : std::uint8_t { kSum, kProduct, kQuotient, kFactor, kCount };

// The sum level's six texts: the current term and its derivative, the
// factor level's inner derivative and argument, a power's base and exponent.
// A product or quotient holds its operands and their derivatives.
inline constexpr std::array<Cost, static_cast<std::size_t>(Level::kCount)> kLevelCosts = {{
    {stack_charges::kDiffSum, 6},
    {stack_charges::kDiffProduct, 4},
    {stack_charges::kDiffQuotient, 4},
    {stack_charges::kDiffFactor, 0},
}};

[[nodiscard]] constexpr Cost CostOf(Level level) {
  return kLevelCosts[static_cast<std::size_t>(level)];
}

namespace cost_model {

// The routines below the levels hold a frame and no block; a join holds a
// scratch text of its own beyond its level's row.
inline constexpr Cost kScanner = {stack_charges::kScanner, 0};
inline constexpr Cost kGroupSkip = {stack_charges::kGroupSkip, 0};
inline constexpr Cost kPredicate = {stack_charges::kPredicate, 0};
inline constexpr Cost kTextUtility = {stack_charges::kTextUtility, 0};
inline constexpr Cost kJoinText = {0, 1};

// What a level's guard sees of the level: its frame; its blocks are
// counted once the guard has passed.
[[nodiscard]] constexpr Cost AtGuard(Level level) { return {CostOf(level).stackBytes, 0}; }

// A scan from position 1 whose groups nest `groups` deep: its frame and a
// group skip's for each level of nesting.
[[nodiscard]] constexpr Cost Scan(std::uint32_t groups) {
  return {kScanner.stackBytes + groups * kGroupSkip.stackBytes, 0};
}
// A predicate's scan of a text of up to `groups` nested groups.
[[nodiscard]] constexpr Cost PredicateScan(std::uint32_t groups) {
  return kPredicate + Scan(groups);
}

// A term with no top-level '*' or '/' passes the product and quotient
// levels, each splitting nothing, to the factor level: what those three
// hold while the factor level runs.
inline constexpr Cost kPlainFactorLevels =
    CostOf(Level::kProduct) + CostOf(Level::kQuotient) + CostOf(Level::kFactor);
// The deepest point of that pass: the factor level's scan for '^'.
[[nodiscard]] constexpr Cost PlainFactorPass(std::uint32_t groups) {
  return kPlainFactorLevels + Scan(groups);
}
// x alone, from the sum level's entry: the sum level and x's plain pass.
inline constexpr Cost kVariablePass = CostOf(Level::kSum) + PlainFactorPass(0);

}  // namespace cost_model

}  // namespace derive
