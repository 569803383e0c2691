#include "check/answer_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "check/sample_points.h"
#include "reader.h"
#include "regroup.h"
#include "simplify.h"

namespace derive::check {

namespace {

using simplify::Value;

// Every letter a constant may be, and the common notation's pi.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr double kPi = 3.14159265358979323846;

// Below this many points with a value to compare, agreement says nothing.
constexpr int kFewestAgreements = 4;

// The rounding of two ways of writing the same derivative, and of the
// evaluation, stays far below this, relative to the values.
constexpr double kTolerance = 1e-8;

simplify::Point ConstantsPoint(char variable) {
  simplify::Point point;
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    if (kLetters[i] == variable || kLetters[i] == 'e') continue;
    (void)point.Set(kLetters.substr(i, 1), ConstantValue(i));
  }
  (void)point.Set("pi", kPi);
  return point;
}

bool Agree(const Value& expected, const Value& got) {
  if (expected.kind != got.kind) return false;
  if (expected.kind == Value::Kind::kOverflow) return expected.number == got.number;
  const double scale = std::max({1.0, std::fabs(expected.number), std::fabs(got.number)});
  return std::fabs(expected.number - got.number) <= kTolerance * scale;
}

bool SameSimplifiedForm(simplify::Arena& arena, std::string_view expected,
                        const std::string& answerRead) {
  const std::optional<std::string> left = simplify::Simplified(arena, expected);
  if (!left) return false;
  const std::optional<std::string> right = simplify::Simplified(arena, answerRead);
  return right && *left == *right;
}

AnswerCheck Judged(Verdict verdict, bool sameForm = false) {
  AnswerCheck check;
  check.verdict = verdict;
  check.sameForm = sameForm;
  return check;
}

}  // namespace

AnswerCheck CheckAnswer(simplify::Arena& arena, std::string_view expected, std::string_view answer,
                        char variable) {
  // The simplifier reads a/b/c as people do; derive's input means a/(b/c).
  const std::string answerRead = simplify::GroupQuotientsAsDeriveDoes(answer);
  if (!simplify::Read(arena, answerRead)) return Judged(Verdict::kUnreadable);
  // The simplified forms may agree where the values do not: simplifying
  // widens some domains (sqrt(x)^2/x is 1), so the values decide.
  const bool sameForm = SameSimplifiedForm(arena, expected, answerRead);
  simplify::Point point = ConstantsPoint(variable);
  const char name[] = {variable, '\0'};
  int agreements = 0;
  for (const double x : Samples()) {
    (void)point.Set(std::string_view(name, 1), x);
    const Value want = simplify::ValueAt(arena, expected, simplify::Reading::kDerivative, point);
    // Outside the derivative's domain there is nothing to compare.
    if (want.kind != Value::Kind::kNumber) continue;
    const Value got = simplify::ValueAt(arena, answer, simplify::Reading::kInput, point);
    if (!Agree(want, got)) {
      AnswerCheck check = Judged(Verdict::kDifferent, sameForm);
      check.difference = Difference{.at = x, .expected = want, .got = got};
      return check;
    }
    ++agreements;
  }
  const bool equal = agreements >= kFewestAgreements || (agreements == 0 && sameForm);
  return Judged(equal ? Verdict::kEqual : Verdict::kUndecided, sameForm);
}

std::string DescribeDifference(const Difference& difference, char variable) {
  std::string out = "at ";
  out += variable;
  out += " = ";
  simplify::AppendValueText({.number = difference.at}, out);
  out += ": expected ";
  simplify::AppendValueText(difference.expected, out);
  out += ", got ";
  simplify::AppendValueText(difference.got, out);
  return out;
}

}  // namespace derive::check
