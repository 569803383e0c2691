#pragma once

#include <array>
#include <cstddef>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "entry/step_reporter.h"
#include "rules/unknown_piece.h"
#include "scan/scanners.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

// The derivation machine of one engine, with everything it keeps: the
// budget (failure, stack, pool) and the report of the piece that no rule
// knew. The
// rule levels run on it, so they reach the budget directly. It is made once
// per engine (on the heap: the budget holds the 1 MiB pool) and derives one
// expression at a time.
class Differentiator {
 public:
  Differentiator() = default;
  Differentiator(const Differentiator&) = delete;
  Differentiator& operator=(const Differentiator&) = delete;

  // Init: clears the failure and the report and derives `expression` into
  // ResultText.
  void Init(const ExprString& expression);

  [[nodiscard]] const ExprString& Result() const { return ResultText; }
  [[nodiscard]] Budget& Resources() { return budget_; }
  [[nodiscard]] const UnknownPiece& Unknown() const { return unknownPiece_; }
  [[nodiscard]] StepReporter& Steps() { return steps_; }

 private:
  // The working texts of one DiffSum invocation, which the lower levels
  // read and write on its behalf.
  struct SumFrame;

  // The entry of the recursion: every level that needs the derivative of a
  // piece of text calls DiffSum on it. DiffSum reads `given` in place, and
  // `given` must not be `DerivativeOut`.
  void DiffSum(const ExprString& given, ExprString& DerivativeOut);
  // The levels below take a text that is one term of the sum, and its
  // survey, and write its derivative into the frame's DerivativeOut.
  void DiffProduct(SumFrame& frame, std::string_view term, const TopLevelSurvey& survey);
  void DiffQuotient(SumFrame& frame, std::string_view term, const TopLevelSurvey& survey);
  void DiffFactor(SumFrame& frame, std::string_view factor, const TopLevelSurvey& survey);
  void DiffPower(SumFrame& frame, ExprString& InnerDerivative, ExprString& scratch);
  void DiffElementary(SumFrame& frame, std::string_view factor, ExprString& InnerDerivative,
                      ExprString& argument);

  // The 256-byte texts of DiffFactor's frames (its InnerDerivative and the
  // argument or rewritten power of its rules) live here, one slot per
  // depth, rather than on the thread's stack, which is then bounded by a
  // few hundred bytes a level. Their count follows from the stack budget: a
  // level runs only after its guard passed with its frame charged.
  static constexpr std::size_t kMostFactorFrames = kStackBytes / stack_charges::kDiffFactor + 1;
  struct FactorTexts {
    ExprString innerDerivative;
    ExprString scratch;  // the function's argument, or the rewritten power
  };
  // Holds the next slot of `slots` for the lifetime of a frame.
  template <typename Slot, std::size_t kCount>
  class FrameSlot {
   public:
    FrameSlot(std::array<Slot, kCount>& slots, std::size_t& depth)
        : depth_(depth), slot_(depth < kCount ? &slots[depth] : nullptr) {
      ++depth_;
    }
    ~FrameSlot() { --depth_; }
    FrameSlot(const FrameSlot&) = delete;
    FrameSlot& operator=(const FrameSlot&) = delete;
    // Null only past the count, which the guard rules out.
    [[nodiscard]] Slot* Get() const { return slot_; }

   private:
    std::size_t& depth_;
    Slot* slot_;
  };

  Budget budget_;
  UnknownPiece unknownPiece_;
  StepReporter steps_;
  ExprString ResultText;
  std::array<FactorTexts, kMostFactorFrames> factorTexts_;
  std::size_t factorDepth_ = 0;
};

}  // namespace derive
