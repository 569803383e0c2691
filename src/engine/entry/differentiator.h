#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "entry/step_reporter.h"
#include "rules/unknown_piece.h"
#include "scan/scanners.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"
#include "text/text_utils.h"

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
  static constexpr std::size_t kSumFrameBlocks = CostOf(Level::kSum).blocks;
  // The working texts of one DiffSum invocation, which the lower levels
  // read and write on its behalf.
  // The frame of one DiffSum invocation. Every invocation has its own, so a
  // recursive call leaves the working texts of the frames below it untouched.
  // The six working texts live in scratch blocks, not in the frame itself: a
  // term that is one factor reaches the factor level with this frame, so the
  // factor level's texts are among them.
  struct SumFrame {
    SumFrame(Budget& budget, ExprString& out) : DerivativeOut(out), texts_(budget) {}

    ExprString& DerivativeOut;
    // Whether two signs met where DerivativeOut was joined from its pieces;
    // every piece is free of sign pairs.
    bool signsJoined = false;
    // the term found last, when the text has more than one
    [[nodiscard]] ExprString& CurrentTerm() const { return texts_[0]; }
    // the derivative of CurrentTerm
    [[nodiscard]] ExprString& TermDerivative() const { return texts_[1]; }
    // The factor level's: the derivative of a function's argument or of a
    // power's base or exponent, and the argument or the rewritten power.
    [[nodiscard]] ExprString& InnerDerivative() const { return texts_[2]; }
    [[nodiscard]] ExprString& FactorScratch() const { return texts_[3]; }
    // A factor up to its first top-level '^', and what follows that '^'.
    [[nodiscard]] ExprString& PowerBase() const { return texts_[4]; }
    [[nodiscard]] ExprString& PowerExponent() const { return texts_[5]; }

   private:
    ScratchTexts<kSumFrameBlocks> texts_;
  };

  // The entry of the recursion: every level that needs the derivative of a
  // piece of text calls DiffSum on it. DiffSum reads `given` in place, and
  // `given` must not be `DerivativeOut`. A term of a sum comes with the
  // survey that the scan which cut it took.
  //
  // A constant and x alone, the commonest texts of all, are answered here
  // when the budget affords what the sum level would hold for them, so that
  // they cost no call: the level would answer them the same without
  // failing. A constant asks for what the level's guard sees, its frame; the
  // level itself takes no constant. x asks for the level and x's pass below
  // it. "(x)", the argument of a function of x, is x once the level has
  // stripped its parentheses, which asks for less than x's pass.
  void DiffSum(const ExprString& given, ExprString& DerivativeOut,
               const TopLevelSurvey* givenSurvey = nullptr) {
    if (!budget_.Failed()) {
      if (IsConstant(given) && budget_.Affords(cost_model::AtGuard(Level::kSum))) {
        const PieceStep piece(steps_, given, DerivativeOut);
        steps_.Apply(Rule::kConstant);
        SetText(budget_, DerivativeOut, "0");
        return;
      }
      if ((given == "x" || given == "(x)") && budget_.Affords(cost_model::kVariablePass)) {
        const PieceStep piece(steps_, given, DerivativeOut);
        SetText(budget_, DerivativeOut, "1");
        return;
      }
    }
    DiffSumLevel(given, DerivativeOut, givenSurvey);
  }
  void DiffSumLevel(const ExprString& given, ExprString& DerivativeOut,
                    const TopLevelSurvey* givenSurvey);

  // "(x)" strips its parentheses in the sum level, whose guard asks for no
  // more than x's pass.
  static_assert(cost_model::kTextUtility.stackBytes <= cost_model::PlainFactorPass(0).stackBytes);
  // The levels below take a text that is one term of the sum, and its
  // survey, and write its derivative into the frame's DerivativeOut.
  void DiffProduct(SumFrame& frame, std::string_view term, const TopLevelSurvey& survey);
  void DiffQuotient(SumFrame& frame, std::string_view term, const TopLevelSurvey& survey);
  void DiffFactor(SumFrame& frame, std::string_view factor, const TopLevelSurvey& survey);
  // A term with no top-level '*' or '/' passes the product and quotient
  // levels, each splitting nothing, to the factor level. When every guard
  // on that way would pass, and no scan of it would have to go into groups
  // for itself, the term goes straight to the factor level with the frames
  // and blocks of the levels it skips charged. False when it cannot.
  bool DiffPlainFactor(SumFrame& frame, std::string_view term, const TopLevelSurvey& survey);
  void DiffPower(SumFrame& frame, ExprString& InnerDerivative, ExprString& scratch);
  void DiffElementary(SumFrame& frame, std::string_view factor, ExprString& InnerDerivative,
                      ExprString& argument);

  // The factor level once its guard has passed: a power when the first
  // top-level '^' stands at `powerStop`. Its texts are the frame's.
  void DiffFactorAt(SumFrame& frame, std::string_view factor, TextPosition powerStop);

  // What a sum level keeps while it recurses lives here, one slot per
  // depth, rather than on the thread's stack, so that a level's real frame
  // is a few words whatever the compiler keeps in it. Their count follows
  // from the stack budget: a level takes its slot only after its guard
  // passed with its frame charged.
  struct SumState {
    TopLevelSurvey survey;      // of the level's text
    TopLevelSurvey termSurvey;  // of the term being derived
    std::optional<SumFrame> frame;
  };
  static constexpr std::size_t kMostSumLevels = kStackBytes / stack_charges::kDiffSum + 1;
  // Holds the next slot for the lifetime of a level.
  class SumSlot {
   public:
    explicit SumSlot(Differentiator& owner) : owner_(owner) { ++owner_.sumDepth_; }
    ~SumSlot() {
      Get().frame.reset();
      --owner_.sumDepth_;
    }
    SumSlot(const SumSlot&) = delete;
    SumSlot& operator=(const SumSlot&) = delete;
    // Past the count only if the guard let a level through that it should
    // not have; the last slot is then shared, never overrun.
    [[nodiscard]] SumState& Get() const {
      return owner_.sumStates_[std::min(owner_.sumDepth_, kMostSumLevels) - 1];
    }

   private:
    Differentiator& owner_;
  };

  Budget budget_;
  UnknownPiece unknownPiece_;
  StepReporter steps_;
  ExprString ResultText;
  std::array<SumState, kMostSumLevels> sumStates_;
  std::size_t sumDepth_ = 0;
};

}  // namespace derive
