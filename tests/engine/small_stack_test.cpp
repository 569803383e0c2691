// The engine's budget bounds the thread's real stack too: the deepest
// inputs derive or fail cleanly on a thread with a small stack, and give
// there exactly what they give on the main thread.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <string>
#include <vector>

#include "derive/derive.h"
#include "rules/function_table.h"
#include "small_stack.h"

namespace derive {
namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The deepest texts of at most 255 characters, of every kind of nesting.
std::vector<std::string> DeepestInputs() {
  std::vector<std::string> inputs = {
      Repeat("ln", 127) + "x",
      Repeat("-(", 84) + "x" + Repeat(")", 84),
      Repeat("(", 127) + "x" + Repeat(")", 127),
      Repeat("x^", 127) + "x",
      Repeat("e^", 127) + "x",
      Repeat("x/", 127) + "x",
      Repeat("x*", 127) + "x",
      Repeat("(x*", 63) + "x" + Repeat(")", 63),
      Repeat("x-(", 63) + "x" + Repeat(")", 63),
      Repeat("x^(", 63) + "x" + Repeat(")", 63),
      Repeat("2^(", 63) + "x" + Repeat(")", 63),
  };
  for (const FunctionRule& rule : kFunctionRules) {
    const std::string name(rule.name);
    const std::size_t bare = (255 - 1) / name.size();
    inputs.push_back(Repeat(name, bare) + "x");
    const std::size_t wrapped = (255 - 1) / (name.size() + 2);
    inputs.push_back(Repeat(name + "(", wrapped) + "x" + Repeat(")", wrapped));
  }
  return inputs;
}

struct Outcome {
  bool failed = false;
  std::string text;
  bool operator==(const Outcome&) const = default;
};

// Every input through one engine and through an engine made for each call.
struct DeepRun {
  const std::vector<std::string>* inputs = nullptr;
  std::vector<Outcome> byEngine;
  std::vector<Outcome> byCallEngine;

  void DeriveAll() {
    Engine engine;
    for (const std::string& input : *inputs) {
      const Derivation derivation = engine.Derive(std::string_view(input));
      byEngine.push_back({derivation.failed, std::string(derivation.text.View())});
      bool failed = false;
      const ExprString text = DeriveExpression(ExprString(input), failed);
      byCallEngine.push_back({failed, std::string(text.View())});
    }
  }
};

void* DeriveOnThread(void* run) {
  static_cast<DeepRun*>(run)->DeriveAll();
  return nullptr;
}

TEST(SmallStack, TheDeepestInputsDeriveAlikeOnASmallThreadStack) {
  const std::vector<std::string> inputs = DeepestInputs();
  DeepRun onMain{&inputs, {}, {}};
  onMain.DeriveAll();

  DeepRun onSmall{&inputs, {}, {}};
  ASSERT_TRUE(RunOnSmallStack(DeriveOnThread, &onSmall));

  ASSERT_EQ(onSmall.byEngine.size(), inputs.size());
  std::size_t failures = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(onSmall.byEngine[i], onMain.byEngine[i]) << inputs[i];
    EXPECT_EQ(onSmall.byCallEngine[i], onMain.byEngine[i]) << inputs[i];
    failures += onMain.byEngine[i].failed ? 1 : 0;
  }
  // Most of these run out of budget: that is the point of them.
  EXPECT_GT(failures, inputs.size() / 2);
}

}  // namespace
}  // namespace derive
