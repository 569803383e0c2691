/*
 * Tests the budget of stack bytes and scratch blocks that a derivation draws on: where its guard
 * trips, what a derivation returns then, and that everything is given back. The fixture owns one
 * engine state and refers to its budget. A StackCharge or PoolDrain takes resources away for a
 * scope, a derivation runs on what is left, and the end of the scope restores them. The cost model
 * test instead reads block counts through an observer, on engines of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "derive/derive.h"
#include "derive/observer.h"
#include "entry/engine_state.h"
#include "pool_drain.h"
#include "text/resource_guard.h"

namespace derive {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct Outcome {
  bool failed;
  std::string text;
  Shortage shortage;
};

class ResourceGuard : public ::testing::Test {
 protected:
  // Runs after the locals of the test body are destroyed, so a charge or drain declared there has
  // already returned its share.
  void TearDown() override {
    // Every derivation gives back all it took.
    EXPECT_EQ(budget.FreeStack(), kStackBytes);
    EXPECT_EQ(budget.FreeHeap(), kHeapBytes);
    EXPECT_EQ(budget.PoolBlocksInUse(), 0u);
  }

  // The shortage comes from the budget, not from the Derivation, so it must be read before another
  // derivation on this engine replaces it.
  Outcome Derive(const std::string& input) {
    const Derivation derivation = DeriveOn(state, ExprString(input));
    return {derivation.failed, std::string(derivation.text.View()), budget.FirstShortage()};
  }

  EngineState state;
  // Refers into `state`, which therefore has to be declared first: members are initialised in the
  // order of their declaration.
  Budget& budget = state.differentiator.Resources();
};

// Both limits are inclusive: 2000 bytes of stack and 1792 bytes of heap, which is seven blocks of
// 256, still pass.
TEST_F(ResourceGuard, DecidesAtTheExactBoundaries) {
  EXPECT_EQ(ShortageFor(1999, kHeapBytes), Shortage::kStack);
  EXPECT_EQ(ShortageFor(1999, 0), Shortage::kStack);  // the stack is tested first
  EXPECT_EQ(ShortageFor(2000, 1791), Shortage::kHeap);
  EXPECT_EQ(ShortageFor(2000, 1792), Shortage::kNone);
  EXPECT_EQ(ShortageFor(0, -1), Shortage::kStack);
}

TEST_F(ResourceGuard, TripsWhenTheStackBudgetLeavesLessThan2000Bytes) {
  {
    // The inner scope returns this charge before the second is made; together they would exceed
    // the whole stack budget.
    const StackCharge charge(budget, kStackBytes - 2000);
    EXPECT_EQ(budget.FreeStack(), 2000);
    EXPECT_TRUE(budget.GuardPasses());
  }
  const StackCharge charge(budget, kStackBytes - 1999);
  EXPECT_FALSE(budget.GuardPasses());
  // The failed guard has also recorded what ran short, so the reason can be read afterwards.
  EXPECT_EQ(budget.FirstShortage(), Shortage::kStack);
}

TEST_F(ResourceGuard, TripsWhenFewerThanSevenScratchBlocksAreFree) {
  {
    const PoolDrain drain(budget, 7);
    EXPECT_EQ(budget.FreeHeap(), 1792);
    EXPECT_TRUE(budget.GuardPasses());
  }
  const PoolDrain drain(budget, 6);
  EXPECT_FALSE(budget.GuardPasses());
  EXPECT_EQ(budget.FirstShortage(), Shortage::kHeap);
}

TEST_F(ResourceGuard, NeverClearsTheFailureItself) {
  // The budget is otherwise whole, so the check below finds nothing short. The earlier failure
  // must survive it, or a failure deep down could be forgotten on the way out.
  budget.FailOnStack();
  budget.CheckResources();
  EXPECT_TRUE(budget.Failed());
}

TEST_F(ResourceGuard, AnEmptyPoolFailsTheDerivationInsteadOfCrashing) {
  const PoolDrain drain(budget, 0);
  // Taking a string from the empty pool marks the failure but still gives an object that can be
  // written to. The free heap stays at 0 and does not go negative.
  const ScratchString spare(budget);
  (void)spare->Append("written and dropped");
  EXPECT_TRUE(budget.Failed());
  EXPECT_EQ(budget.FreeHeap(), 0);
}

// Notes, as each piece begins, the blocks counted against the pool and the
// blocks of the pool that hold texts.
class BlockWatch : public DerivationObserver {
 public:
  explicit BlockWatch(const Budget& budget) : budget_(budget) {}
  struct Seen {
    std::string piece;
    std::size_t counted;
    std::size_t pooled;
  };
  std::vector<Seen> seen;

  void BeginPiece(std::string_view piece) override {
    // Free heap is in bytes, so the division turns it into free blocks, and the remainder of
    // kBlockCount is what has been charged. This can exceed the blocks in use, because skipped
    // levels are charged without borrowing.
    const auto counted =
        Budget::kBlockCount - static_cast<std::size_t>(budget_.FreeHeap() / kScratchBlockBytes);
    seen.push_back({std::string(piece), counted, budget_.PoolBlocksInUse()});
  }
  void ApplyRule(const AppliedRule& /*applied*/) override {}
  void TakeShortcut(std::uint8_t /*shortcut*/) override {}
  void DropTerm() override {}
  void EndPiece(std::string_view /*derivative*/, FailureCause /*failure*/) override {}

 private:
  const Budget& budget_;
};

// The pool lends blocks only to texts that are held: the product and
// quotient levels that a term of one factor skips are counted, as the
// guards below must see them, but hold none of the pool.
TEST(CostModel, TheLevelsAPlainFactorSkipsAreCountedAndHoldNoBlock) {
  struct Case {
    std::string input;
    std::string piece;
    std::size_t counted;
    std::size_t pooled;
  };
  // In sin(x) the argument sees 14 blocks counted but 6 held, so eight belong to skipped levels.
  // In x*sin(x) the product level is really used and holds 10, which gives 10+14 = 24 counted and
  // 10+6 = 16 held at the argument.
  for (const Case& c : {Case{"sin(x)", "sin(x)", 0, 0},
                        {"sin(x)", "(x)", 14, 6},
                        {"x*sin(x)", "sin(x)", 10, 10},
                        {"x*sin(x)", "(x)", 24, 16},
                        {"ln(x)^2", "ln(x)", 14, 6},
                        {"x/(1+x)", "(1+x)", 14, 14}}) {
    const auto engine = std::make_unique<EngineState>();
    BlockWatch watch(engine->differentiator.Resources());
    (void)DeriveOn(*engine, c.input, watch);
    bool found = false;
    for (const BlockWatch::Seen& seen : watch.seen) {
      if (seen.piece != c.piece) continue;
      found = true;
      EXPECT_EQ(seen.counted, c.counted) << c.input << " at " << c.piece;
      EXPECT_EQ(seen.pooled, c.pooled) << c.input << " at " << c.piece;
      break;
    }
    // Without this check, a piece that was never begun would let its row pass with nothing
    // compared.
    EXPECT_TRUE(found) << c.input << " has no piece " << c.piece;
  }
}

struct Boundary {
  std::string input;
  std::int32_t leastFreeBlocks;     // fewer fail the derivation for want of heap
  std::uint16_t mostReservedStack;  // more fail it for want of stack
};

// x alone (the commonest text) skips its pass down the levels, and must
// still fail exactly where that pass would; the others take the pass.
TEST_F(ResourceGuard, ShortTextsFailAtTheSameBoundaries) {
  for (const Boundary& b :
       {Boundary{"x", 21, 62864}, {"(x)", 21, 62864}, {"3*x", 31, 62536}, {"x^2", 35, 62234}}) {
    {
      // Each limit is tried from both sides. For x, 21 free blocks suffice and 20 fail; 62864
      // reserved stack bytes pass and 62865 fail.
      const PoolDrain drain(budget, b.leastFreeBlocks);
      EXPECT_FALSE(Derive(b.input).failed) << b.input;
    }
    {
      const PoolDrain drain(budget, b.leastFreeBlocks - 1);
      EXPECT_EQ(Derive(b.input).shortage, Shortage::kHeap) << b.input;
      // The same shortage has two names: kHeap in the budget and kScratchPool in the derivation's
      // report.
      EXPECT_EQ(DeriveOn(state, ExprString(b.input)).cause, FailureCause::kScratchPool);
    }
    {
      const StackCharge charge(budget, b.mostReservedStack);
      EXPECT_FALSE(Derive(b.input).failed) << b.input;
    }
    const StackCharge charge(budget, b.mostReservedStack + 1);
    EXPECT_EQ(Derive(b.input).shortage, Shortage::kStack) << b.input;
  }
}

TEST_F(ResourceGuard, TheDeepestInputsRunOutOfStackAndTheNextLineDerives) {
  // 127 nested logarithms: 255 characters.
  const Outcome deep = Derive(Repeat("ln", 127) + "x");
  EXPECT_TRUE(deep.failed);
  EXPECT_EQ(deep.text, "");
  EXPECT_EQ(deep.shortage, Shortage::kStack);
  // Runs on the engine that has just failed, so the failure must be cleared when a new derivation
  // starts.
  EXPECT_FALSE(Derive("x*x").failed);
  EXPECT_EQ(Derive("x*x").text, "x+x");
}

TEST_F(ResourceGuard, NestingThatPeopleTypeNeverRunsShort) {
  const Outcome signs = Derive(Repeat("-(", 20) + "x" + Repeat(")", 20));
  EXPECT_FALSE(signs.failed);
  // The innermost -(x) becomes -1 without parentheses, which leaves 19 of the 20 levels around it.
  EXPECT_EQ(signs.text, Repeat("-(", 19) + "-1" + Repeat(")", 19));
  const Outcome sines = Derive(Repeat("sin(", 9) + "x" + Repeat(")", 9));
  EXPECT_FALSE(sines.failed);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(sines.text.rfind("cos(sin(", 0), 0u);
  EXPECT_FALSE(Derive(Repeat("(", 20) + "x^2" + Repeat(")", 20)).failed);
  // The deepest sign nest that fits in 255 characters.
  EXPECT_FALSE(Derive(Repeat("-(", 84) + "x" + Repeat(")", 84)).failed);
}

TEST_F(ResourceGuard, Inputs255LongRunOutOfStackBeforeHeap) {
  for (const std::string& input :
       {Repeat("ln", 127) + "x", Repeat("x/", 127) + "x", Repeat("x^", 127) + "x",
        Repeat("sqrt", 63) + "x", Repeat("(x*", 63) + "x" + Repeat(")", 63),
        Repeat("x-(", 63) + "x" + Repeat(")", 63), Repeat("e^", 127) + "x"}) {
    const Outcome outcome = Derive(input);
    // Only a heap shortage is ruled out; a derivation that succeeds or fails for another reason
    // passes too.
    EXPECT_NE(outcome.shortage, Shortage::kHeap) << input;
  }
}

TEST_F(ResourceGuard, HeapShortageDeepDownFailsAndTheNextCallIsClean) {
  const std::string input = "sin(cos(tan(x^2)))*ln(x)";
  Outcome starved{};
  {
    // 30 blocks are more than the 21 that x needs but fewer than the 35 for x^2, which sits deep
    // inside this input.
    const PoolDrain drain(budget, 30);
    starved = Derive(input);
  }
  EXPECT_TRUE(starved.failed);
  EXPECT_EQ(starved.text, "");
  EXPECT_EQ(starved.shortage, Shortage::kHeap);
  const Outcome fed = Derive(input);
  EXPECT_FALSE(fed.failed);
  EXPECT_EQ(fed.shortage, Shortage::kNone);
  EXPECT_EQ(fed.text,
            "ln(x)*cos(cos(tan(x^2)))*(-sin(tan(x^2))*2*x/(cos(x^2)^2))+sin(cos(tan(x^2)))*1/x");
}

TEST_F(ResourceGuard, ADerivativePast255CharactersFailsInsteadOfBeingCut) {
  // Ten nested sines: the derivative would need 292 characters.
  const Outcome longer = Derive(Repeat("sin(", 10) + "x" + Repeat(")", 10));
  EXPECT_TRUE(longer.failed);
  EXPECT_EQ(longer.text, "");
  EXPECT_EQ(longer.shortage, Shortage::kLength);
  // 128 terms: the derivative has exactly 255 characters and fits.
  const Outcome full = Derive(Repeat("x+", 127) + "x");
  EXPECT_FALSE(full.failed);
  // Each x derives to 1, so 128 digits and 127 plus signs make 255 characters.
  EXPECT_EQ(full.text, Repeat("1+", 127) + "1");
}

TEST_F(ResourceGuard, InputGrowingPast255WhenNormalisedFails) {
  // Normalising puts a 0 before the leading point. With 254 digits the text grows from 255 to 256
  // characters; with 253 it reaches exactly 255.
  EXPECT_TRUE(Derive("." + std::string(254, '5')).failed);
  EXPECT_FALSE(Derive("." + std::string(253, '5')).failed);
}

TEST_F(ResourceGuard, TheCallersTextIsUnchanged) {
  // The leading space and the missing 0 are both things that normalising changes, so work done on
  // the caller's own text would show.
  const ExprString input(" .5*x");
  // Starts as true so that the check below proves the call sets it on success.
  bool failed = true;
  EXPECT_EQ(DeriveExpression(input, failed), "0.5");
  EXPECT_FALSE(failed);
  EXPECT_EQ(input, " .5*x");
}

}  // namespace
}  // namespace derive
