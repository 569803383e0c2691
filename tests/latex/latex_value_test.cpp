// The LaTeX of derivatives, plain and simplified, read as people read the
// typeset formula, has the value of the derivative the engine wrote, over
// the benchmark corpus and the numeric check's generated expressions.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/functions.h"
#include "derive/derive.h"
#include "derive/expr_string.h"
#include "evaluator.h"
#include "generator.h"
#include "latex_reader.h"
#include "simplify.h"

namespace latex_check {
namespace {

constexpr std::uint64_t kSeed = 0x6c61746578000001ULL;
constexpr int kGenerated = 3000;
// Off the constants' values (multiples of 0.05) and the simple poles.
constexpr std::array<double, 8> kPoints = {-2.17, -1.38, -0.61, -0.13, 0.37, 0.83, 1.41, 2.29};
// Beyond these a value is near a pole, or rounding in the sums swamps it.
constexpr double kModerate = 1e6;
constexpr double kHugeOnTheWay = 1e12;
constexpr double kTolerance = 1e-7;
constexpr std::size_t kExamplesPerFault = 3;

std::vector<std::string> Inputs() {
  std::vector<std::string> inputs;
  std::ifstream corpus(DERIVE_CORPUS_FILE);
  for (std::string line; std::getline(corpus, line);) {
    if (!line.empty()) inputs.push_back(line);
  }
  numeric_check::ExpressionGenerator generator(kSeed);
  for (int i = 0; i < kGenerated; ++i) inputs.push_back(generator.Next());
  return inputs;
}

enum class Fault { kNone, kUnreadable, kUnknown, kUndefined, kWrong };

struct Tally {
  int texts = 0;
  int notWritten = 0;  // no LaTeX: derive shows the derivative's text instead
  int compared = 0;    // points
  std::array<int, 5> faults{};
  std::array<std::vector<std::string>, 5> examples;

  void Record(Fault fault, std::string example) {
    const auto index = static_cast<std::size_t>(fault);
    ++faults[index];
    if (examples[index].size() < kExamplesPerFault) examples[index].push_back(std::move(example));
  }
  [[nodiscard]] int Count(Fault fault) const { return faults[static_cast<std::size_t>(fault)]; }
  [[nodiscard]] bool Clean() const {
    return Count(Fault::kUnreadable) + Count(Fault::kUnknown) + Count(Fault::kUndefined) +
               Count(Fault::kWrong) ==
           0;
  }
  [[nodiscard]] std::string Report() const;
};

std::string Tally::Report() const {
  std::ostringstream out;
  out << texts << " LaTeX texts (" << notWritten << " derivatives not written as LaTeX), "
      << compared << " points compared: " << Count(Fault::kWrong) << " with another value, "
      << Count(Fault::kUndefined) << " undefined where the derivative is defined, "
      << Count(Fault::kUnreadable) << " unreadable, " << Count(Fault::kUnknown)
      << " with an unknown constant";
  for (const std::vector<std::string>& some : examples) {
    for (const std::string& example : some) out << "\n  " << example;
  }
  return out.str();
}

// The first fault of the text at the points where the derivative has a
// moderate value. A simplified form may be defined where the derivative is
// not (x/x at 0), never the other way round.
Fault Check(const std::string& derivative, const std::string& latex, std::string& detail,
            int& compared) {
  const LatexReading probe = ReadLatexAt(latex, kPoints.front());
  if (!probe.readable) {
    detail = "unreadable at byte " + std::to_string(probe.position) + " (" +
             std::string(probe.fault) + ")";
    return Fault::kUnreadable;
  }
  if (probe.unknown) return Fault::kUnknown;
  for (const double x : kPoints) {
    const numeric_check::Reading wrote = numeric_check::Read(derivative, x);
    if (!std::isfinite(wrote.value) || std::fabs(wrote.value) > kModerate ||
        wrote.largest > kHugeOnTheWay) {
      continue;
    }
    ++compared;
    const double read = ReadLatexAt(latex, x).value;
    std::ostringstream at;
    at.precision(12);
    at << "at " << x << " the derivative is " << wrote.value << ", the LaTeX " << read;
    detail = at.str();
    if (std::isnan(read)) return Fault::kUndefined;
    if (std::fabs(read - wrote.value) > kTolerance * (1 + std::fabs(wrote.value))) {
      return Fault::kWrong;
    }
  }
  return Fault::kNone;
}

Tally CheckAll(bool simplify) {
  Tally tally;
  for (const std::string& input : Inputs()) {
    bool failed = false;
    const derive::ExprString result = derive::DeriveExpression(derive::ExprString(input), failed);
    if (failed) continue;
    const std::string derivative(result.View());
    const std::optional<std::string> latex = derive::simplify::AsLatex(derivative, simplify);
    if (!latex) {
      ++tally.notWritten;
      continue;
    }
    ++tally.texts;
    std::string detail;
    const Fault fault = Check(derivative, *latex, detail, tally.compared);
    if (fault != Fault::kNone) {
      tally.Record(fault, input + "\n    " + *latex + "\n    " + detail);
    }
  }
  return tally;
}

// Disabled until the LaTeX writer reads as it means: the writer of now
// fails both by the hundreds (--gtest_also_run_disabled_tests runs them).
TEST(LatexValue, PlainLatexHasTheDerivativesValue) {
  const Tally tally = CheckAll(false);
  EXPECT_TRUE(tally.Clean()) << tally.Report();
  EXPECT_GT(tally.compared, 10000) << tally.Report();
}

TEST(LatexValue, SimplifiedLatexHasTheDerivativesValue) {
  const Tally tally = CheckAll(true);
  EXPECT_TRUE(tally.Clean()) << tally.Report();
  EXPECT_GT(tally.compared, 10000) << tally.Report();
}

// Each function as the program writes it in LaTeX is read by the reader,
// with the catalog's value: a new function the reader cannot read is named.
TEST(LatexValue, EveryFunctionOfTheCatalogIsRead) {
  for (const derive::catalog::Function& function : derive::catalog::kFunctions) {
    const std::optional<std::string> latex =
        derive::simplify::AsLatex(std::string(function.name) + "(x)", false);
    ASSERT_TRUE(latex.has_value()) << function.name;
    ASSERT_TRUE(ReadLatexAt(*latex, 0.5).readable) << function.name << ": " << *latex;
    for (const double x : kPoints) {
      const double expected = function.value.inDouble(x);
      const double read = ReadLatexAt(*latex, x).value;
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(read)) << *latex << " at " << x;
      } else {
        EXPECT_NEAR(read, expected, kTolerance * std::fmax(1.0, std::fabs(expected)))
            << *latex << " at " << x;
      }
    }
  }
}

}  // namespace
}  // namespace latex_check
