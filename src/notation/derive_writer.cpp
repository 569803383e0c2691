/*
 * Writes the tree as text by recursive descent, from the loosest binding to the tightest; a method
 * with no rule for a node hands it on to the next tighter one. Everything is appended to one
 * string, except that a repeated division goes back to insert a '('. Parentheses beyond those in
 * the tree appear only where derive would otherwise group the text differently.
 */
#include "notation/derive_writer.h"

#include <cstddef>
#include <string>
#include <utility>

#include "notation/expression_tree.h"

namespace derive::notation {

namespace {

class Writer {
 public:
  explicit Writer(const ExpressionTree& tree) : tree_(tree) {}

  std::string Run() && {
    // A tree without a root gives the empty text.
    if (tree_.root != kNoNode) WriteSum(tree_.root);
    return std::move(out_);
  }

 private:
  const Node& At(NodeIndex index) const { return tree_.At(index); }
  NodeIndex OnlyOperand(NodeIndex index) const { return At(index).operands.front().node; }

  void WriteSum(NodeIndex index) {
    if (At(index).kind != NodeKind::kSum) {
      WriteTerm(index);
      return;
    }
    for (const Operand& term : At(index).operands) {
      if (term.op != '\0') out_ += term.op;
      WriteTerm(term.node);
    }
  }

  void WriteTerm(NodeIndex index) {
    if (At(index).kind == NodeKind::kChain) {
      WriteChain(index);
      return;
    }
    WriteFactor(index);
  }

  // Derive reads a/b/c as a/(b/c): the second division of a run between
  // two '*' takes what the run holds so far into parentheses.
  void WriteChain(NodeIndex index) {
    // For x/2/3 the text is "x/2" when the second '/' comes; it becomes "(x/2)" and then
    // "(x/2)/3".
    std::size_t runStart = out_.size();
    bool divided = false;
    for (const Operand& factor : At(index).operands) {
      if (factor.op == '*') {
        out_ += '*';
        runStart = out_.size();
        // A '*' starts a new run, so x/2*y/3 needs no parentheses.
        divided = false;
      } else if (factor.op == '/') {
        if (divided) {
          // runStart now points at the new '(', so a third division wraps the whole again:
          // ((x/2)/3)/4.
          out_.insert(runStart, 1, '(');
          out_ += ')';
        }
        out_ += '/';
        divided = true;
      }
      WriteFactor(factor.node);
    }
  }

  void WriteFactor(NodeIndex index) {
    const Node& node = At(index);
    if (node.kind == NodeKind::kNegation) {
      out_ += '-';
      WriteFactor(OnlyOperand(index));
      return;
    }
    if (node.kind == NodeKind::kPower) {
      WriteBase(node.operands[0].node);
      out_ += '^';
      // The exponent needs no parentheses even as a power or a negation: x^2^3 and x^-2 come out
      // as typed.
      WriteFactor(node.operands[1].node);
      return;
    }
    WritePrimary(index);
  }

  // Derive splits a factor at its first '^', so a base that is itself a
  // power needs its parentheses.
  void WriteBase(NodeIndex index) {
    const NodeKind kind = At(index).kind;
    // An exponential is written with a '^' of its own: exp(x)^2 must become (e^(x))^2, as e^(x)^2
    // would be read as e^((x)^2).
    if (kind != NodeKind::kPower && kind != NodeKind::kExponential) {
      WritePrimary(index);
      return;
    }
    out_ += '(';
    WriteFactor(index);
    out_ += ')';
  }

  void WritePrimary(NodeIndex index) {
    const Node& node = At(index);
    switch (node.kind) {
      case NodeKind::kNumber:
      case NodeKind::kLetter:
        out_ += node.text;
        return;
      case NodeKind::kFunction:
        out_ += node.text;
        WriteParenthesised(OnlyOperand(index));
        return;
      case NodeKind::kExponential:
        out_ += "e^";
        WriteParenthesised(OnlyOperand(index));
        return;
      case NodeKind::kGroup:
        // Typed parentheses are kept even when redundant, so they count towards the length limit.
        WriteParenthesised(OnlyOperand(index));
        return;
      case NodeKind::kNegation:
      case NodeKind::kPower:
      case NodeKind::kSum:
      case NodeKind::kChain:
        break;
    }
    // The reader makes none of these a primary; parentheses keep any safe.
    WriteParenthesised(index);
  }

  void WriteParenthesised(NodeIndex index) {
    out_ += '(';
    // Starts again at the loosest level, so any kind of node may stand inside.
    WriteSum(index);
    out_ += ')';
  }

  const ExpressionTree& tree_;
  std::string out_;
};

}  // namespace

std::string WriteInDeriveLanguage(const ExpressionTree& tree) { return Writer(tree).Run(); }

}  // namespace derive::notation
