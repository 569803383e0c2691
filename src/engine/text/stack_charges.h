#pragma once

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
