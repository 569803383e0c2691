/*
 * Records a derivation as a tree and writes it as indented lines. WriteSteps derives the text once
 * more with a StepTree listening: each piece begun becomes a node under the innermost open one,
 * and rules, shortcuts and results are stored on that open node until the piece ends. The finished
 * tree is then put into the letters of the line and walked from its first node, each piece
 * followed by its rule and its parts. The wording functions only read the nodes, so the letters
 * must be mapped before anything is written.
 */
#include "steps_tree.h"

#include "engine_input.h"
#include "line_scratch_parts.h"
#include "simplify.h"

namespace derive::pipeline {

// Nodes refer to their children by index, which stays valid while nodes_ grows. Beginning A, then
// B, ending B and beginning C gives nodes 0, 1 and 2, with 1 and 2 as the children of 0.
void StepTree::BeginPiece(std::string_view piece) {
  const std::size_t index = nodes_.size();
  nodes_.emplace_back();
  nodes_.back().piece = piece;
  if (!open_.empty()) nodes_[open_.back()].children.push_back(index);
  // Opened only after it was linked to its parent; the other way round the node would become its
  // own child.
  open_.push_back(index);
}

// Belongs to the innermost open piece, so it has to arrive before that piece ends. A second rule
// for the same piece replaces the first.
void StepTree::ApplyRule(const AppliedRule& applied) {
  if (open_.empty()) return;
  Node& node = nodes_[open_.back()];
  node.rule = applied.rule;
  node.first = applied.first;
  node.second = applied.second;
  node.exponent = applied.exponent;
}

// The byte is kept without its meaning: the node's rule decides which enumeration it is read as
// when the words are written.
void StepTree::TakeShortcut(std::uint8_t shortcut) {
  if (!open_.empty()) nodes_[open_.back()].shortcut = shortcut;
}

// Marks the child begun last under the open piece. That child must have ended already, for while
// it is open it is itself the innermost piece and its own children would be searched.
void StepTree::DropTerm() {
  if (open_.empty() || nodes_[open_.back()].children.empty()) return;
  nodes_[nodes_[open_.back()].children.back()].dropped = true;
}

// Closes the innermost piece, so pieces must end in the reverse of the order they began;
// afterwards its parent receives the rules and shortcuts again.
void StepTree::EndPiece(std::string_view derivative, FailureCause failure) {
  if (open_.empty()) return;
  Node& node = nodes_[open_.back()];
  node.derivative = derivative;
  node.failure = failure;
  open_.pop_back();
}

namespace {

using Node = StepTree::Node;

// The words of a shortcut, by its name; nothing for none or for a value
// that names none.
std::string_view QuotientCaseWords(std::optional<std::uint8_t> shortcut) {
  if (!shortcut) return {};
  switch (static_cast<QuotientCase>(*shortcut)) {
    case QuotientCase::kZeroDenominator:
      return "; zero denominator: 1/0";
    case QuotientCase::kZeroNumerator:
      return "; zero numerator: 0/v^2";
    case QuotientCase::kConstantTerms:
      return "; u' = v' = 0: 0/v^2";
    case QuotientCase::kNumeratorOneSlopeOne:
      return "; numerator 1, v' = 1: -1/v^2";
    case QuotientCase::kNumeratorOne:
      return "; numerator 1: -v'/v^2";
    case QuotientCase::kConstantNumeratorSlopeOne:
      return "; constant numerator, v' = 1: -u/v^2";
    case QuotientCase::kBothDerivativesOne:
      return "; u' = v' = 1: (v-u)/v^2";
    case QuotientCase::kDenominatorOne:
      return "; denominator 1, u' = 1: 1/v^2";
    case QuotientCase::kConstantDenominator:
      return "; constant denominator, u' = 1: 1/v";
    case QuotientCase::kDenominatorDerivativeOne:
      return "; v' = 1: (v*u'-u)/v^2";
    case QuotientCase::kNumeratorDerivativeOne:
      return "; u' = 1: (v-u*v')/v^2";
    case QuotientCase::kNone:
      break;
  }
  return {};
}

// A derivative of 1 drops out of v*u'+u*v' as a factor: with v' = 1 the rule leaves v*u'+u, and
// with both it leaves u+v.
std::string_view ProductShortcutWords(std::optional<std::uint8_t> shortcut) {
  if (!shortcut) return {};
  switch (static_cast<ProductShortcut>(*shortcut)) {
    case ProductShortcut::kBothDerivativesOne:
      return "; u' = v' = 1, left out: u+v";
    case ProductShortcut::kFirstDerivativeOne:
      return "; u' = 1, left out: v+u*v'";
    case ProductShortcut::kSecondDerivativeOne:
      return "; v' = 1, left out: v*u'+u";
    case ProductShortcut::kNone:
      break;
  }
  return {};
}

// Shared by the power, exponential and chain rules. A node without a shortcut compares unequal to
// the value, so it needs no test of its own.
std::string_view InnerShortcutWords(const Node& node) {
  const bool leftOut =
      node.shortcut == static_cast<std::uint8_t>(InnerShortcut::kDerivativeOneLeftOut);
  return leftOut ? "; u' = 1, left out" : "";
}

// Whether the first character of `text` is a '(' that the last one closes.
bool Enclosed(std::string_view text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  long depth = 0;
  // The last character is left out of the walk, so a depth of 0 inside it means the first
  // parenthesis closed early: "(a)*(b)" is refused at its third character. "(x+1)" stays at 1 up
  // to the end.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return false;
  }
  return depth == 1;
}

// A piece as people would write it alone: the engine reads "(x+1)" as
// "x+1", and the empty text is named.
std::string_view Shown(std::string_view piece) {
  while (Enclosed(piece)) piece = piece.substr(1, piece.size() - 2);
  return piece.empty() ? "(empty)" : piece;
}

// The piece of the child `k`, which a rule split off: its u, v or w.
std::string_view ChildPiece(const std::vector<Node>& nodes, const Node& node, std::size_t k) {
  // A piece that the tree holds no node for is shown as "?" instead of reading past the children.
  return k < node.children.size() ? Shown(nodes[node.children[k]].piece) : "?";
}

// A function's template in the words of the chain rule: "cos{A}*{D}" is
// "cos(u)*u'".
std::string TemplateInWords(std::string_view pattern) {
  std::string words;
  while (!pattern.empty()) {
    if (pattern.starts_with("{A}")) {
      words += "(u)";
    } else if (pattern.starts_with("{S}")) {
      words += 'u';
    } else if (pattern.starts_with("{D}")) {
      words += "u'";
    } else {
      words += pattern.front();
      // Anything but a placeholder is copied one character at a time; the continue keeps it from
      // also losing the three characters that a placeholder takes up.
      pattern.remove_prefix(1);
      continue;
    }
    pattern.remove_prefix(3);
  }
  return words;
}

// For u = x, n = 3 and a second text of "2", the line ends "u = x, n = 3, a number: n-1 = 2",
// followed by "; u' = 1, left out" if that shortcut was taken. The exponents 1 and 0 add no
// shortcut words, as their results are u' itself and 0.
std::string PowerRuleWords(const Node& node, std::string_view base) {
  std::string line = "power rule (u^n)' = u'*n*u^(n-1), u = ";
  line.append(base).append(", n = ").append(node.first);
  switch (node.exponent) {
    case Exponent::kDecremented:
      return line.append(", a number: n-1 = ").append(node.second).append(InnerShortcutWords(node));
    case Exponent::kSymbol:
      line.append(", no number: n-1 is written ").append(node.second);
      return line.append(InnerShortcutWords(node));
    case Exponent::kOne:
      return line.append(", n-1 = 0: u^0 is 1, leaving u'");
    case Exponent::kTwo:
      return line.append(", n-1 = 1: u^1 is u").append(InnerShortcutWords(node));
    case Exponent::kZero:
      return line.append(": u^0 is constant, 0");
    case Exponent::kNone:
      break;
  }
  return line;
}

// The line of the rule that `node` took.
std::string RuleWords(const std::vector<Node>& nodes, const Node& node, char variable) {
  const auto child = [&](std::size_t k) { return ChildPiece(nodes, node, k); };
  std::string line;
  // The node must have a rule; TreeWriter::Write tests for one before it calls.
  switch (*node.rule) {
    case Rule::kConstant:
      return std::string("constant: no ") + variable + ", so 0";
    case Rule::kSum:
      return "sum rule (u+v-w)' = u'+v'-w', term by term";
    case Rule::kProduct:
      line.append("product rule (u*v)' = v*u'+u*v', u = ").append(child(0));
      line.append(", v = ").append(child(1));
      return line.append(ProductShortcutWords(node.shortcut));
    case Rule::kConstantFactor:
      // The constant comes from the rule's own text and not from a child, so child 0 is w.
      line.append("constant factor (c*w)' = c*w', c = ").append(Shown(node.first));
      line.append(", w = ").append(child(0));
      if (node.shortcut == static_cast<std::uint8_t>(ConstantFactorShortcut::kDerivativeOne)) {
        line.append("; w' = 1, left out: c");
      }
      return line;
    case Rule::kQuotient:
      line.append("quotient rule (u/v)' = (v*u'-u*v')/v^2, u = ").append(child(0));
      line.append(", v = ").append(child(1));
      return line.append(QuotientCaseWords(node.shortcut));
    case Rule::kConstantPower:
      return "power of constants: 0";
    case Rule::kPowerRule:
      return PowerRuleWords(node, child(0));
    case Rule::kNaturalExponential:
      line.append("exponential rule (e^u)' = u'*e^u, u = ").append(child(0));
      return line.append(InnerShortcutWords(node));
    case Rule::kGeneralExponential:
      line.append("exponential rule (a^u)' = u'*a^u*ln(a), a = ").append(node.first);
      line.append(", u = ").append(child(0));
      return line.append(InnerShortcutWords(node));
    case Rule::kRewrite:
      return std::string(1, variable) + " in base and exponent: u^v is rewritten as e^(v*ln(u))";
    case Rule::kChainRule:
      // With "sin" as the first text and "cos{A}*{D}" as the second, this gives "chain rule, sin:
      // (sin u)' = cos(u)*u', u = " and then the inner piece.
      line.append("chain rule, ").append(node.first).append(": (").append(node.first);
      line.append(" u)' = ").append(TemplateInWords(node.second)).append(", u = ");
      return line.append(child(0)).append(InnerShortcutWords(node));
    case Rule::kNoRule:
      return line.append("no rule for ").append(node.first).append(": its derivative is empty");
  }
  return line;
}

std::string_view FailureWords(FailureCause failure) {
  switch (failure) {
    case FailureCause::kLength:
      return "a text of its derivative would pass 255 characters";
    case FailureCause::kStackBudget:
      return "the engine's stack budget ran out";
    case FailureCause::kScratchPool:
      return "the engine's scratch pool ran out";
    case FailureCause::kEmptyInput:
      return "the text is empty";
    case FailureCause::kNone:
      break;
  }
  return {};
}

// Tells a piece that failed by itself from one that failed through a part, so that PieceLine names
// the cause only where no child failed.
bool AnyChildFailed(const std::vector<Node>& nodes, const Node& node) {
  for (const std::size_t k : node.children) {
    if (nodes[k].failure != FailureCause::kNone) return true;
  }
  return false;
}

// "d/dx PIECE = DERIVATIVE": the derivative never holds a space, so what
// follows one is a note.
std::string PieceLine(const std::vector<Node>& nodes, const Node& node, char variable) {
  std::string line = "d/d";
  line += variable;
  line += ' ';
  line.append(Shown(node.piece));
  // Tested before the derivative is looked at: a failed piece shows a reason in place of a result.
  if (node.failure != FailureCause::kNone) {
    if (AnyChildFailed(nodes, node)) return line.append(": no derivative, a piece of it failed");
    return line.append(": no derivative, failed here: ").append(FailureWords(node.failure));
  }
  line.append(" = ").append(node.derivative.empty() ? "(empty)" : node.derivative);
  if (node.dropped) line.append(" (dropped with its operator)");
  return line;
}

// Holds references to the output and the nodes, so both must outlive it; WriteStepTree uses it as
// a temporary within one statement.
class TreeWriter {
 public:
  TreeWriter(std::string& output, const std::vector<Node>& nodes, std::string_view lineEnd,
             char variable)
      : output_(output), nodes_(nodes), lineEnd_(lineEnd), variable_(variable) {}

  void Line(std::size_t depth, std::string_view text) {
    output_.append(2 * depth, ' ');
    output_ += text;
    output_ += lineEnd_;
  }

  // A node's line at `depth`, its rule one deeper, its pieces two deeper.
  // The empty term in front of a leading sign is left out.
  void Write(std::size_t index, std::size_t depth, std::string_view note = {}) {
    const Node& node = nodes_[index];
    // The whole subtree is skipped, not just its line. At depth 0 an empty piece is still written,
    // as "(empty)".
    if (node.piece.empty() && depth > 0) return;
    Line(depth, PieceLine(nodes_, node, variable_).append(note));
    if (node.rule) Line(depth + 1, RuleWords(nodes_, node, variable_));
    // The note is not handed down, so it stands on the root's line alone.
    for (const std::size_t child : node.children) Write(child, depth + 2);
  }

 private:
  std::string& output_;
  const std::vector<Node>& nodes_;
  std::string_view lineEnd_;
  char variable_;
};

}  // namespace

void WriteStepTree(std::string& output, const StepTree& tree, std::string_view lineEnd,
                   const std::optional<std::string>& simplified) {
  const std::vector<Node>& nodes = tree.Nodes();
  if (nodes.empty()) return;
  std::string note;
  // The note appears only where simplifying changed the text: a derivative "x+x" simplified to
  // "2*x" gives "d/dx x*x = x+x (simplified: 2*x)". Both texts must be in the same letters for
  // this comparison to hold.
  if (simplified && *simplified != nodes.front().derivative &&
      nodes.front().failure == FailureCause::kNone) {
    note.append(" (simplified: ").append(*simplified).append(")");
  }
  TreeWriter(output, nodes, lineEnd, tree.Variable()).Write(0, 0, note);
}

void WriteSteps(std::string& output, LineScratch::Parts& scratch, std::string_view text,
                bool simplify, std::string_view lineEnd, const notation::VariableSwap& swap) {
  StepTree tree;
  // The tree is filled by the engine during this call; the derivation returned serves for its
  // cause and for the text to simplify.
  const Derivation derivation = scratch.engine.Derive(text, tree);
  if (tree.Nodes().empty()) {
    // Failed before any piece: the empty text, or one too long to derive.
    if (derivation.cause != FailureCause::kLength) return;
    std::string line = "d/d";
    line += swap.variable;
    line.append(" ").append(ForPeople(text, swap));
    line.append(": no derivative, the text passes 255 characters");
    output += line;
    output += lineEnd;
    return;
  }
  std::optional<std::string> simplified;
  // A failed derivation is not simplified, so the tree is then written without a note.
  if (simplify && !derivation.failed)
    simplified = simplify::Simplified(scratch.arena, derivation.text.View());
  // The simplifier worked on the engine's letters, so its result is mapped like the tree is below,
  // before the two are compared.
  if (simplified) *simplified = ForPeople(*simplified, swap);
  tree.ToPeople(swap);
  WriteStepTree(output, tree, lineEnd, simplified);
}

// To be called once for a tree: a second pass would take an x already restored for the engine's
// variable and rename it again.
void StepTree::ToPeople(const notation::VariableSwap& swap) {
  // Set ahead of the early return, since the "d/d" of each line and some rule texts name this
  // letter even when no text needs mapping.
  variable_ = swap.variable;
  if (swap.variable == 'x') return;
  for (Node& node : nodes_) {
    node.piece = ForPeople(node.piece, swap);
    node.derivative = ForPeople(node.derivative, swap);
    // A chain rule's texts are a function's name and its template.
    if (node.rule == Rule::kChainRule) continue;
    node.first = ForPeople(node.first, swap);
    node.second = ForPeople(node.second, swap);
  }
}

}  // namespace derive::pipeline
