#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "derive/derive.h"
#include "derive/observer.h"
#include "derive/pipeline.h"
#include "notation/variable_swap.h"

namespace derive::pipeline {

// --steps: what an engine tells of one derivation, kept as a tree of the
// pieces it derived, each with the rule it took, and written as indented
// lines:
//
//   d/dx x*sin(x) = sin(x)+x*cos(x)
//     product rule (u*v)' = v*u'+u*v', u = x, v = sin(x); u' = 1, left out: v+u*v'
//       d/dx x = 1
//       d/dx sin(x) = cos(x)
//         chain rule, sin: (sin u)' = cos(u)*u', u = x; u' = 1, left out
//           d/dx x = 1
class StepTree final : public DerivationObserver {
 public:
  struct Node {
    std::string piece;
    std::string derivative;
    FailureCause failure = FailureCause::kNone;
    std::optional<Rule> rule;
    std::string first;  // the texts of AppliedRule
    std::string second;
    Exponent exponent = Exponent::kNone;
    std::optional<std::uint8_t> shortcut;
    bool dropped = false;  // a term of a sum whose derivative is 0
    std::vector<std::size_t> children;
  };

  // The pieces in the order they were begun; the first is the whole text.
  [[nodiscard]] const std::vector<Node>& Nodes() const { return nodes_; }
  // Whether every piece begun has ended.
  [[nodiscard]] bool Complete() const { return open_.empty(); }
  // The variable the steps are told by.
  [[nodiscard]] char Variable() const { return variable_; }
  // The texts in the letters of the line that a swap of variables made
  // ready for the engine.
  void ToPeople(const notation::VariableSwap& swap);

  void BeginPiece(std::string_view piece) override;
  void ApplyRule(const AppliedRule& applied) override;
  void TakeShortcut(std::uint8_t shortcut) override;
  void DropTerm() override;
  void EndPiece(std::string_view derivative, FailureCause failure) override;

 private:
  std::vector<Node> nodes_;
  std::vector<std::size_t> open_;  // the pieces begun and not yet ended
  char variable_ = 'x';
};

// The lines of the tree, each ended by `lineEnd`. `simplified`: the
// simplified form of the whole derivative, added to the first line when it
// differs.
void WriteStepTree(std::string& output, const StepTree& tree, std::string_view lineEnd,
                   const std::optional<std::string>& simplified = std::nullopt);

// Derives `text` once more on the scratch's engine with a StepTree listening, and writes the tree
// in the letters of the line (`swap`). A text that has no piece to derive writes nothing, or one
// line when it is too long.
void WriteSteps(std::string& output, LineScratch::Parts& scratch, std::string_view text,
                bool simplify, std::string_view lineEnd, const notation::VariableSwap& swap = {});

}  // namespace derive::pipeline
