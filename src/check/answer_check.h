#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evaluate.h"
#include "expression.h"

namespace derive::check {

// Whether a learner's answer is a given derivative: the same value at every
// point of a fixed sample where the derivative has one, and whether the
// simplified forms are the same too. The other letters hold values of their
// own, the same at every point.

enum class Verdict : unsigned char {
  kEqual,
  kDifferent,
  kUnreadable,  // the answer is no expression the simplifier reads
  // Too few points of the sample have a value of the derivative to compare,
  // and the simplified forms differ.
  kUndecided,
};

// A point where the two differ.
struct Difference {
  double at = 0.0;
  simplify::Value expected;
  simplify::Value got;
};

struct AnswerCheck {
  Verdict verdict = Verdict::kUndecided;
  bool sameForm = false;  // the simplified forms are the same
  std::optional<Difference> difference;
};

// `expected`: a derivative as derive writes it (simplified or not);
// `answer`: the learner's, in derive's language, read as derive reads an
// input. `variable`: the letter both are functions of.
[[nodiscard]] AnswerCheck CheckAnswer(simplify::Arena& arena, std::string_view expected,
                                      std::string_view answer, char variable = 'x');

// "at x = 0.5: expected 1.75, got 1.5", the values as --at writes them.
[[nodiscard]] std::string DescribeDifference(const Difference& difference, char variable = 'x');

}  // namespace derive::check
