// Differentiates a few thousand generated expressions and checks every
// derivative text against a numerical derivative of its input, evaluated as
// people read the texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "evaluator.h"
#include "generator.h"

namespace numeric_check {
namespace {

constexpr std::uint64_t kSeed = 0x6465726976650001ULL;
constexpr int kExpressions = 6000;
// Points are drawn from [-2.5, 2.5], kCandidatePoints per expression, all of
// them fixed by the seed; the first kPointsPerExpression at which the input
// is smooth are compared.
constexpr double kLowest = -2.5;
constexpr double kHighest = 2.5;
constexpr int kCandidatePoints = 20;
constexpr int kPointsPerExpression = 5;

// The numerical derivative is a five-point central difference at step h and
// 2h, combined by Richardson extrapolation. A point is only used when the two
// estimates agree to kSettled (relative); the extrapolated value is then good
// to far better than that, so kTolerance leaves a margin of ten for the
// remaining rounding in both evaluations. A wrong template or rule is off by
// far more; an exponent decremented with a rounding of 1E-5 would still show.
constexpr double kStep = 1e-3;
constexpr double kSettled = 1e-7;
constexpr double kTolerance = 1e-6;
// Values beyond this mean a pole nearby; rounding then swamps the estimate.
constexpr double kHuge = 1e6;
// Values met on the way beyond this swallow what is added to them
// (e^4^3-x is e^64 for every x of the range, while cosec(e^64-x) is not
// constant at all), or mark a nearly cancelling pair such as
// e^u-e^(-u) for a tiny u in the derivative text of cotanh(u).
constexpr double kHugeOnTheWay = 1e12;
// The slope may change by at most this share across the stencil: more is a
// kink (abs) or a pole within a few steps, where differences mean nothing.
constexpr double kBend = 0.5;
// How far the argument of sin, cos, ... may move across the stencil.
constexpr double kMaxTurn = 1.0;
// Every step of the input moved by kProbe (relative) may move its value by
// at most kFragile times the slope: an amplification of 1E4, which keeps
// rounding errors in the differences below 1E-8 of the slope.
constexpr double kProbe = 1e-12;
constexpr double kFragile = 1e-8;

enum class Skip { kNone, kUndefined, kEdge, kHuge, kTurning, kFlat, kBend, kUnsettled, kFragile };
constexpr std::array<std::string_view, 9> kSkipNames = {
    "matched",
    "undefined at or near the point",
    "a step without derivative (sqrt(0), abs(0), arcsin(1), 0^0.5)",
    "huge value (pole nearby, or beyond floating-point range)",
    "a trigonometric argument turns too fast for the step",
    "flat at the step, but not constant (changes below the resolution)",
    "sharp bend (kink or pole within the stencil)",
    "numerical estimate does not settle",
    "fragile: the input amplifies rounding too much here"};
// The same, as property names of the test report.
constexpr std::array<std::string_view, 9> kSkipKeys = {
    "points_matched",      "points_skipped_undefined", "points_skipped_edge",
    "points_skipped_huge", "points_skipped_turning",   "points_skipped_flat",
    "points_skipped_bend", "points_skipped_unsettled", "points_skipped_fragile"};

struct NumericDerivative {
  Skip skip = Skip::kNone;
  double value = 0.0;
};

// Everything here depends on the input alone, never on the engine's answer,
// so a wrong derivative cannot cause its own point to be skipped.
NumericDerivative Differentiate(std::string_view text, double x) {
  const double h = kStep * std::max(1.0, std::fabs(x));
  constexpr std::array<int, 7> kOffsets = {-4, -2, -1, 0, 1, 2, 4};
  std::array<Reading, 7> readings;
  std::array<double, 7> f{};
  for (std::size_t i = 0; i < kOffsets.size(); ++i) {
    readings[i] = Read(text, x + kOffsets[i] * h);
    f[i] = readings[i].value;
    if (std::isnan(f[i])) return {Skip::kUndefined};
  }
  for (const Reading& reading : readings) {
    if (!reading.smooth) return {Skip::kEdge};
  }
  for (const Reading& reading : readings) {
    if (std::fabs(reading.value) > kHuge || reading.largest > kHugeOnTheWay) return {Skip::kHuge};
  }
  // Evaluation follows the same steps at every point, so the angles pair up.
  const std::vector<double>& first = readings.front().angles;
  const std::vector<double>& last = readings.back().angles;
  if (first.size() != last.size()) return {Skip::kTurning};
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (std::fabs(last[i] - first[i]) > kMaxTurn) return {Skip::kTurning};
  }
  // A text such as 'x^0' or 'x-1-x' is constant, with the derivative 0. But
  // sec(x^12) near 0 is 1 to the last bit at every point of the stencil
  // while arccotanh(sec(x^12)) there is steep: a text counts as constant
  // only when it keeps its value much further out as well.
  const auto equalsCentre = [centre = f[3]](double value) { return value == centre; };
  if (std::all_of(f.begin(), f.end(), equalsCentre)) {
    constexpr std::array<double, 4> kFarOffsets = {-0.3, -0.1, 0.1, 0.3};
    for (const double offset : kFarOffsets) {
      if (!equalsCentre(Evaluate(text, x + offset))) return {Skip::kFlat};
    }
    return {Skip::kNone, 0.0};
  }
  const auto [m4, m2, m1, f0, p1, p2, p4] = f;
  const double fine = (m2 - 8 * m1 + 8 * p1 - p2) / (12 * h);
  const double coarse = (m4 - 8 * m2 + 8 * p2 - p4) / (24 * h);
  const double curvature =
      std::max(std::fabs(p1 - 2 * f0 + m1) / (h * h), std::fabs(p2 - 2 * f0 + m2) / (4 * h * h));
  const double slopeScale = std::max(1.0, std::fabs(fine));
  if (curvature * 4 * h > kBend * slopeScale) return {Skip::kBend};
  if (std::fabs(fine - coarse) > kSettled * slopeScale) return {Skip::kUnsettled};
  // Rounding of about 1E-16 per step, amplified by the text, must stay far
  // below what the differences at step h can tell apart. Two sign patterns,
  // so that no chain of steps hides by undoing itself.
  for (const std::uint64_t pattern : {0, 1}) {
    const double moved = EvaluatePerturbed(text, x, kProbe, pattern) - f0;
    if (!(std::fabs(moved) <= kFragile * slopeScale)) return {Skip::kFragile};
  }
  return {Skip::kNone, fine + (fine - coarse) / 15};
}

// One point at which the derivative text and the numerical derivative differ.
struct Mismatch {
  std::string_view input;
  std::string_view derivative;
  double x;
  double engineValue;
  double numericValue;
};

// Mismatches that follow from the engine's design rather than from a fault.
// Each rule must be narrow: it names the one construct that causes the
// deviation, and an example. A mismatch no rule covers fails the test.
struct ExclusionRule {
  std::string_view name;
  bool (*covers)(const Mismatch&);
};

// True when `text` has a number right after '^' (a sign or '(' between them
// allowed) with more than four decimals.
bool HasLongDecimalExponent(std::string_view text) {
  for (std::size_t i = text.find('^'); i != std::string_view::npos; i = text.find('^', i + 1)) {
    std::size_t j = i + 1;
    while (j < text.size() && (text[j] == '(' || text[j] == '-' || text[j] == '+')) ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j >= text.size() || text[j] != '.') continue;
    std::size_t decimals = 0;
    while (++j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++decimals;
    if (decimals > 4) return true;
  }
  return false;
}

// True when `text` applies ln to an argument that is not positive at x.
bool TakesLogOfNonPositive(std::string_view text, double x) {
  for (std::size_t i = text.find("ln("); i != std::string_view::npos; i = text.find("ln(", i + 1)) {
    int depth = 0;
    std::size_t close = i + 2;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close >= text.size()) continue;
    const double argument = Evaluate(text.substr(i + 3, close - i - 3), x);
    if (!std::isnan(argument) && argument <= 0) return true;
  }
  return false;
}

// Rounding of one step, relative.
constexpr double kRounding = 0x1.0p-53;

// True when the rounding of the derivative text's own steps, amplified as
// EvaluatePerturbed measures it, is large enough to explain the difference.
bool RoundingExplains(const Mismatch& m) {
  double moved = 0.0;
  for (const std::uint64_t pattern : {0, 1}) {
    moved = std::max(
        moved, std::fabs(EvaluatePerturbed(m.derivative, m.x, kProbe, pattern) - m.engineValue));
  }
  // Thirty steps or so, each amplified like the probe: a generous estimate.
  const double roundingError = 30 * moved * (kRounding / kProbe);
  return std::fabs(m.engineValue - m.numericValue) <= roundingError;
}

const std::array<ExclusionRule, 3> kExclusionRules = {{
    // The power rule decrements a numeric exponent by arithmetic rounded to
    // four decimals: 'x^1.00001' gives '1', 'x^0.333333' gives
    // '0.333333*x^(-0.6667)'. The generator writes no such exponents, so this
    // rule stays unused unless the generator changes.
    {"exponent with more than four decimals",
     [](const Mismatch& m) { return HasLongDecimalExponent(m.input); }},
    // A power with x in base and exponent is rewritten as e^(E*ln(B)), which
    // holds for a positive base only. Where the exponent happens to be a
    // whole number the power is also defined for a negative base, but its
    // derivative text then takes the logarithm of a negative number:
    // 'x^(x-1-x)' gives '(ln(x)*(1-1)+(x-1-x)*1/x)*e^((x-1-x)*ln(x))',
    // undefined at x = -1.1 where x^(-1) is not.
    {"power rewrite through ln of a negative base",
     [](const Mismatch& m) {
       return std::isnan(m.engineValue) && TakesLogOfNonPositive(m.derivative, m.x);
     }},
    // The cotanh and sech rules write their derivatives with exponentials,
    // and e^S-e^(-S) cancels for a tiny S: the derivative text of
    // 'ln(cotanh(arctanh(x^12)))' divides by
    // '(e^arctanh(x^12)-e^(-arctanh(x^12)))^2' and, at x = -0.1377 where S
    // is 4.6E-11, evaluates to 87.16219 against 87.16204. Covered: a
    // difference that the rounding of the derivative text alone, as the
    // probe measures it, can explain.
    {"derivative text loses precision (cancellation such as e^S-e^(-S) for a tiny S)",
     RoundingExplains},
}};

std::string Describe(const Mismatch& m) {
  std::ostringstream out;
  out.precision(12);
  out << "input '" << m.input << "'\n    derivative '" << m.derivative << "'\n    at x = " << m.x
      << ": derivative text gives " << m.engineValue << ", numerically " << m.numericValue;
  return out.str();
}

struct Tally {
  int expressions = 0;
  int refused = 0;  // the engine reported failure: a text would pass 255 characters
  int expressionsCompared = 0;
  std::array<int, kSkipNames.size()> points{};  // by Skip; [kNone] = compared and matched
  std::array<int, kExclusionRules.size()> excluded{};
  int mismatches = 0;
  std::vector<std::string> examples;

  void Record(std::string detail) {
    ++mismatches;
    if (examples.size() < 30) examples.push_back(std::move(detail));
  }

  [[nodiscard]] std::string Summary() const {
    std::ostringstream out;
    out << expressions << " expressions, " << refused << " refused as too long, "
        << expressionsCompared << " with a compared point; points: " << mismatches << " mismatched";
    for (std::size_t i = 0; i < points.size(); ++i)
      out << ", " << points[i] << " " << kSkipNames[i];
    for (std::size_t i = 0; i < excluded.size(); ++i) {
      out << ", " << excluded[i] << " excluded (" << kExclusionRules[i].name << ")";
    }
    return out.str();
  }
};

// Checks one expression; returns whether at least one point was compared.
bool CheckExpression(const std::string& input, const std::array<double, kCandidatePoints>& points,
                     Tally& tally) {
  bool failed = false;
  const derive::ExprString result = derive::DeriveExpression(derive::ExprString(input), failed);
  if (failed) {
    ++tally.refused;
    return false;
  }
  const std::string derivative(result.View());
  if (!Read(derivative, 0.5).wellFormed) {
    tally.Record("input '" + input + "'\n    derivative '" + derivative + "' cannot be read");
    return false;
  }
  int examined = 0;
  bool compared = false;
  for (const double x : points) {
    if (examined == kPointsPerExpression) break;
    const NumericDerivative numeric = Differentiate(input, x);
    if (numeric.skip != Skip::kNone) {
      ++tally.points[static_cast<std::size_t>(numeric.skip)];
      continue;
    }
    ++examined;
    compared = true;
    // The input must have finite values all the way; the derivative text may
    // overflow on its way to a finite value, as in '-4/((e^S-e^(-S))^2)'
    // for a large S, so it is evaluated with IEEE infinities carried on.
    const double engineValue = Read(derivative, x, Grouping::kPeople, Infinities::kCarried).value;
    const double scale = std::max({1.0, std::fabs(engineValue), std::fabs(numeric.value)});
    if (std::fabs(engineValue - numeric.value) <= kTolerance * scale) {
      ++tally.points[static_cast<std::size_t>(Skip::kNone)];
      continue;
    }
    const Mismatch mismatch{input, derivative, x, engineValue, numeric.value};
    const auto rule = std::find_if(kExclusionRules.begin(), kExclusionRules.end(),
                                   [&](const ExclusionRule& r) { return r.covers(mismatch); });
    if (rule != kExclusionRules.end()) {
      ++tally.excluded[static_cast<std::size_t>(rule - kExclusionRules.begin())];
    } else {
      tally.Record(Describe(mismatch));
    }
  }
  return compared;
}

// The generator's promise: each input is well-formed, and grouping '*' and
// '/' chains the engine's way gives the same value as people's way.
TEST(NumericCheck, GeneratedInputsMeanTheSameToEngineAndPeople) {
  ExpressionGenerator generator(kSeed);
  SplitMix64 random(kSeed + 1);
  for (int i = 0; i < kExpressions; ++i) {
    const std::string input = generator.Next();
    ASSERT_LE(input.size(), ExpressionGenerator::kMaxLength) << input;
    ASSERT_TRUE(Read(input, 0.5).wellFormed) << input;
    ASSERT_FALSE(HasLongDecimalExponent(input)) << input;
    for (int j = 0; j < 3; ++j) {
      const double x = random.Uniform(kLowest, kHighest);
      const double people = Read(input, x, Grouping::kPeople).value;
      const double engine = Read(input, x, Grouping::kEngine).value;
      if (std::isnan(people) && std::isnan(engine)) continue;
      ASSERT_LE(std::fabs(people - engine),
                1e-9 * std::max({1.0, std::fabs(people), std::fabs(engine)}))
          << input << " at " << x << ": people " << people << ", engine " << engine;
    }
  }
}

TEST(NumericCheck, EveryDerivativeMatchesNumericalDerivative) {
  ExpressionGenerator generator(kSeed);
  SplitMix64 pointRandom(kSeed + 2);
  Tally tally;
  for (int i = 0; i < kExpressions; ++i) {
    const std::string input = generator.Next();
    std::array<double, kCandidatePoints> points{};
    for (double& x : points) x = pointRandom.Uniform(kLowest, kHighest);
    ++tally.expressions;
    if (CheckExpression(input, points, tally)) ++tally.expressionsCompared;
  }

  RecordProperty("expressions", tally.expressions);
  RecordProperty("refused_too_long", tally.refused);
  RecordProperty("expressions_compared", tally.expressionsCompared);
  RecordProperty("points_mismatched", tally.mismatches);
  for (std::size_t i = 0; i < tally.points.size(); ++i) {
    RecordProperty(std::string(kSkipKeys[i]), tally.points[i]);
  }
  for (std::size_t i = 0; i < tally.excluded.size(); ++i) {
    RecordProperty("points_excluded: " + std::string(kExclusionRules[i].name), tally.excluded[i]);
  }

  std::string examples;
  for (const std::string& example : tally.examples) examples += "\n  " + example;
  EXPECT_EQ(tally.mismatches, 0) << tally.Summary() << examples;
  // Not vacuous: most expressions must have been checked at some point.
  EXPECT_GE(tally.expressionsCompared * 5, tally.expressions * 4) << tally.Summary();
}

}  // namespace
}  // namespace numeric_check
