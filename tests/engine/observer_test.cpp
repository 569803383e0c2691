// What an engine tells a DerivationObserver, and that being observed
// changes nothing in what it derives or in what it spends.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case_table.h"
#include "derive/derive.h"
#include "derive/observer.h"
#include "entry/engine_state.h"
#include "pool_drain.h"

namespace derive {
namespace {

// Every call, one line each.
class Recorder final : public DerivationObserver {
 public:
  void BeginPiece(std::string_view piece) override { Add("begin ", piece); }
  // The empty texts keep their separating spaces, so a rule without details ends in three spaces
  // and its exponent's number.
  void ApplyRule(const AppliedRule& applied) override {
    Add("rule ", std::to_string(static_cast<int>(applied.rule)) + " " + std::string(applied.first) +
                     " " + std::string(applied.second) + " " +
                     std::to_string(static_cast<int>(applied.exponent)));
  }
  void TakeShortcut(std::uint8_t shortcut) override { Add("shortcut ", std::to_string(shortcut)); }
  void DropTerm() override { Add("drop", ""); }
  // A successful piece ends in 0, as in "end 1 0". A failed one has an empty derivative, which
  // leaves two spaces before the cause's number.
  void EndPiece(std::string_view derivative, FailureCause failure) override {
    Add("end ", std::string(derivative) + " " + std::to_string(static_cast<int>(failure)));
  }

  std::vector<std::string> calls;

 private:
  // Copies both views into a string of its own, so the record does not depend on how long the
  // engine keeps the text.
  void Add(std::string_view what, std::string_view text) {
    calls.push_back(std::string(what) + std::string(text));
  }
};

// The default stands for two empty texts and exponent 0. It must match the spacing that ApplyRule
// writes.
std::string RuleCall(Rule rule, std::string_view rest = "  0") {
  return "rule " + std::to_string(static_cast<int>(rule)) + " " + std::string(rest);
}

TEST(Observer, HearsThePiecesRulesAndShortcutsInTheOrderTheyCome) {
  Engine engine;
  Recorder recorder;
  EXPECT_EQ(engine.Derive("x*sin(x)+3", recorder).text.View(), "sin(x)+x*cos(x)");
  // The sum splits off x*sin(x), whose factors are derived in turn. The inner derivative 1 is left
  // out of cos(x)*1, and the 1 from the first factor is left out of 1*sin(x). The constant 3
  // derives to 0 and its term is dropped, so the whole sum ends with the same text as the product.
  const std::vector<std::string> expected = {
      "begin x*sin(x)+3",
      RuleCall(Rule::kSum),
      "begin x*sin(x)",
      RuleCall(Rule::kProduct),
      "begin x",
      "end 1 0",
      "begin sin(x)",
      RuleCall(Rule::kChainRule, "sin cos{A}*{D} 0"),
      "begin (x)",
      "end 1 0",
      "shortcut " + std::to_string(static_cast<int>(InnerShortcut::kDerivativeOneLeftOut)),
      "end cos(x) 0",
      "shortcut " + std::to_string(static_cast<int>(ProductShortcut::kFirstDerivativeOne)),
      "end sin(x)+x*cos(x) 0",
      "begin 3",
      RuleCall(Rule::kConstant),
      "end 0 0",
      "drop",
      "end sin(x)+x*cos(x) 0",
  };
  EXPECT_EQ(recorder.calls, expected);
}

TEST(Observer, PowerRuleTellsTheDecrementItDid) {
  struct Case {
    const char* input;
    const char* call;
  };
  // Here `rest` holds the exponent and its decremented form with a space between: "3 2" for x^3.
  // Where there is no second text, the space stays.
  const auto call = [](const char* rest, Exponent exponent) {
    return RuleCall(Rule::kPowerRule,
                    std::string(rest) + " " + std::to_string(static_cast<int>(exponent)));
  };
  // The rule is told once its join has decremented the exponent, after the
  // base's piece; when the base fails first there is no decrement to tell.
  std::string failingBase = "x";
  // Ten nested sines have a derivative too long for the text's capacity, so the base fails before
  // the power rule can join anything.
  for (int i = 0; i < 10; ++i) failingBase = "sin(" + failingBase + ")";
  const std::vector<std::pair<std::string, std::string>> kCases = {
      {"x^3", call("3 2", Exponent::kDecremented)},
      {"x^0.5", call("0.5 -0.5", Exponent::kDecremented)},
      {"x^a", call("a a-1", Exponent::kSymbol)},
      {"x^1", call("1 ", Exponent::kOne)},
      {"x^2", call("2 ", Exponent::kTwo)},
      {"x^0", call("0 ", Exponent::kZero)},
      {"(" + failingBase + ")^3", call("3 ", Exponent::kNone)},
  };
  for (const auto& [input, expected] : kCases) {
    Engine engine;
    Recorder recorder;
    (void)engine.Derive(input, recorder);
    // The literal 6 has to stay equal to the number of Rule::kPowerRule, because the expected
    // lines are built from the enum.
    const auto rule = std::find_if(recorder.calls.begin(), recorder.calls.end(),
                                   [](const std::string& c) { return c.starts_with("rule 6 "); });
    ASSERT_NE(rule, recorder.calls.end()) << input;
    EXPECT_EQ(*rule, expected) << input;
    // The first end recorded belongs to the base or to a piece inside it, since the whole input
    // ends last. If nothing had ended, this would be the end iterator and the comparison below
    // would fail.
    const auto baseEnd = std::find_if(recorder.calls.begin(), recorder.calls.end(),
                                      [](const std::string& c) { return c.starts_with("end "); });
    EXPECT_LT(baseEnd, rule) << input << ": told before the base was derived";
  }
}

// The derivation fails within the innermost piece: its end says why, as do
// the ends of the pieces around it; nothing begun after that is told.
TEST(Observer, HearsWhereTheDerivationFailed) {
  Engine engine;
  Recorder recorder;
  std::string nested = "x";
  for (int i = 0; i < 10; ++i) nested = "sin(" + nested + ")";
  EXPECT_TRUE(engine.Derive(nested + "+x", recorder).failed);
  const std::string tooLong = std::to_string(static_cast<int>(FailureCause::kLength));
  ASSERT_GE(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[recorder.calls.size() - 2], "end  " + tooLong);
  EXPECT_EQ(recorder.calls.back(), "end  " + tooLong);
  // The innermost argument is recorded with its parentheses, as "(x)", so "begin x" could come
  // only from the term after the plus sign.
  for (const std::string& call : recorder.calls) EXPECT_NE(call, "begin x") << "begun after";

  Recorder starved;
  const auto state = std::make_unique<EngineState>();
  {
    // Even x alone needs 21 free blocks, so 20 are too few for x*x. The scope returns the blocks
    // while the state they belong to still exists.
    const PoolDrain drain(state->differentiator.Resources(), 20);
    EXPECT_EQ(DeriveOn(*state, "x*x", starved).cause, FailureCause::kScratchPool);
  }
  EXPECT_EQ(starved.calls.back(),
            "end  " + std::to_string(static_cast<int>(FailureCause::kScratchPool)));
}

// With or without an observer, the same text, failure and report, and the
// budget whole again after.
TEST(Observer, BeingObservedChangesNothing) {
  std::vector<std::string> inputs = {"", std::string(300, 'x'), "lnx"};
  // Adds 127 names to the one already in "lnx": 128 times two letters and the x make 257
  // characters.
  for (int i = 0; i < 127; ++i) inputs.back() = "ln" + inputs.back();
  for (const testing::DerivativeCase& c : testing::ReadCaseTable(DERIVE_CASES_FILE)) {
    inputs.push_back(c.input);
  }
  // Both engines serve the whole list, so anything left over from one input could show up as a
  // difference in the next.
  Engine plain;
  const auto observed = std::make_unique<EngineState>();
  const Budget& budget = observed->differentiator.Resources();
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    Recorder recorder;
    const Derivation expected = plain.Derive(input);
    const Derivation actual = DeriveOn(*observed, input, recorder);
    EXPECT_EQ(actual.text.View(), expected.text.View());
    EXPECT_EQ(actual.cause, expected.cause);
    EXPECT_EQ(actual.noRule, expected.noRule);
    EXPECT_EQ(actual.unknownPiece.View(), expected.unknownPiece.View());
    EXPECT_EQ(budget.FreeHeap(), kHeapBytes);
    EXPECT_EQ(budget.FreeStack(), kStackBytes);
    // Every piece begun is ended.
    std::size_t open = 0;
    // The counter is unsigned, so a surplus end wraps to a huge number and still fails the check
    // for zero.
    for (const std::string& call : recorder.calls) {
      if (call.starts_with("begin ")) ++open;
      if (call.starts_with("end ")) --open;
    }
    EXPECT_EQ(open, 0u);
    // The next derivation without an observer tells no one.
    const std::size_t heard = recorder.calls.size();
    (void)DeriveOn(*observed, input);
    // The recorder is still alive here, so an engine that kept hold of it would add calls and
    // change the count.
    EXPECT_EQ(recorder.calls.size(), heard);
  }
}

}  // namespace
}  // namespace derive
