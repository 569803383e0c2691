#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace derive::notation {

// A line of the common notation as read: nodes in one vector, each naming
// its operands by index, so that the tree is freed as a whole.
enum class NodeKind : std::uint8_t {
  kNumber,       // text: as typed
  kLetter,       // text: one letter, or pi
  kGroup,        // (u), parentheses as typed
  kFunction,     // text: the catalog name; |u| is abs(u)
  kExponential,  // exp(u), written e^(u)
  kNegation,     // -u
  kPower,        // base ^ exponent
  kSum,          // terms with their signs
  kChain,        // factors with '*' or '/'; an implicit product is a '*'
};

using NodeIndex = std::int32_t;
inline constexpr NodeIndex kNoNode = -1;

struct Operand {
  char op = '\0';  // before it in a sum or a chain; '\0' for the first
  NodeIndex node = kNoNode;
};

struct Node {
  NodeKind kind = NodeKind::kNumber;
  std::string_view text;
  std::vector<Operand> operands;
};

struct ExpressionTree {
  std::vector<Node> nodes;
  NodeIndex root = kNoNode;  // none for an empty line

  [[nodiscard]] const Node& At(NodeIndex index) const {
    return nodes[static_cast<std::size_t>(index)];
  }
};

}  // namespace derive::notation
