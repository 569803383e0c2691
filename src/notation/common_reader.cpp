/*
 * Reads the tokens by recursive descent, one method for each level of binding, and appends the
 * nodes to one flat list. Methods pass node indices upwards, so children are in the list before
 * their parent. The first fault, or a nesting too deep, is kept in the reading and makes Stopped()
 * true. From then on the methods return kNoNode and the loops end, so an index may be put into a
 * node only after Stopped() has been checked.
 */
#include "notation/common_reader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/functions.h"
#include "notation/expression_tree.h"
#include "notation/fault_messages.h"
#include "notation/known_names.h"
#include "notation/syntax_error.h"
#include "notation/token.h"

namespace derive::notation {

namespace {

// Each level of nesting writes one character of the translation at least,
// so a nesting deeper than this cannot fit 255 of them.
constexpr int kDeepestNesting = 255;

bool IsPowerOperator(const Token& token) {
  return token.IsOperator('^') || token.kind == TokenKind::kDoubleStar;
}

bool IsProductOperator(const Token& token) {
  return token.IsOperator('*') || token.IsOperator('/');
}

// What may follow a factor with nothing between as the next factor.
bool StartsImplicitFactor(const Token& token) {
  // A number is left out because ReadTerm faults it after a factor, and a '|' because after an
  // operand it can only close.
  return token.kind == TokenKind::kName || token.kind == TokenKind::kOpen;
}

bool StartsOperand(const Token& token) {
  return StartsImplicitFactor(token) || token.kind == TokenKind::kNumber ||
         token.kind == TokenKind::kBar;
}

// Serves a single line. It keeps a reference to the words and pointers to tokens among them, so
// the words must outlive it unchanged.
class Reader {
 public:
  Reader(const std::vector<Token>& words, int endColumn) : words_(words), endColumn_(endColumn) {}

  CommonReading Run() && {
    // With no words the root is left untouched and no fault is set; OperandMissing relies on this,
    // as it is never asked about an empty line.
    if (!words_.empty()) reading_.tree.root = ReadWhole();
    return std::move(reading_);
  }

 private:
  // One level of nesting for as long as it lives.
  class Nesting {
   public:
    // Counts a level on entry and gives it back on every way out, early returns included.
    // Parentheses, bars, a minus and an exponent each take a level: x^-2 reaches depth 2, one for
    // the exponent and one for its sign. Level 256 sets tooDeep, and ReadFactor then refuses to go
    // deeper, which also bounds the recursion.
    explicit Nesting(Reader& reader) : reader_(reader) {
      if (++reader_.depth_ > kDeepestNesting) reader_.reading_.tooDeep = true;
    }
    ~Nesting() { --reader_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Reader& reader_;
  };

  [[nodiscard]] bool Stopped() const { return reading_.error.has_value() || reading_.tooDeep; }
  [[nodiscard]] const Token* Peek() const {
    return next_ < words_.size() ? &words_[next_] : nullptr;
  }
  const Token& Take() {
    // There is no bounds check here, so callers must have seen a token with Peek() first.
    previous_ = &words_[next_];
    return words_[next_++];
  }
  [[nodiscard]] int ColumnOf(const Token* token) const {
    return token != nullptr ? token->column : endColumn_;
  }

  NodeIndex Add(NodeKind kind, std::string_view text, std::vector<Operand> operands) {
    reading_.tree.nodes.push_back({kind, text, std::move(operands)});
    // An index stays valid when the list grows; a reference to a node would not.
    return static_cast<NodeIndex>(reading_.tree.nodes.size() - 1);
  }
  NodeIndex AddOne(NodeKind kind, NodeIndex operand, std::string_view text = {}) {
    // '\0' marks an operand with no operator written before it.
    return Add(kind, text, {{'\0', operand}});
  }

  NodeIndex Fail(SyntaxError fault) {
    // Keeps the first fault only; one that comes after tooDeep is dropped too.
    if (!Stopped()) reading_.error = std::move(fault);
    return kNoNode;
  }
  // A fault where `at` stands, unless what stands there is a fault of its
  // own, which comes first.
  NodeIndex FailAt(const Token* at, SyntaxError fault) {
    // For "(x#" the '#' is reported as an unexpected character, not the '(' as never closed.
    if (at != nullptr && at->kind == TokenKind::kOther) return Fail(UnexpectedCharacter(*at));
    if (at != nullptr && at->kind == TokenKind::kNumber && !IsWellFormedNumber(at->text)) {
      return Fail(MalformedNumber(*at));
    }
    return Fail(std::move(fault));
  }

  NodeIndex ReadWhole() {
    const NodeIndex root = ReadSum();
    if (Stopped()) return kNoNode;
    const Token* rest = Peek();
    if (rest == nullptr) return root;
    // ReadSum stops at whatever it cannot use, so a closer left over here has no opener: the ')'
    // of "x)", or the second '|' pair of "|x||y|", since a bar after an operand is no implicit
    // product.
    if (rest->kind == TokenKind::kClose || rest->kind == TokenKind::kBar) {
      return FailAt(rest, Unbalanced(*rest));
    }
    return FailAt(rest, UnexpectedCharacter(*rest));
  }

  NodeIndex ReadSum() {
    const NodeIndex first = ReadTerm();
    // A lone term is passed through, so a sum node has at least two operands.
    if (Stopped() || Peek() == nullptr || !Peek()->IsSign()) return first;
    std::vector<Operand> terms{{'\0', first}};
    while (!Stopped() && Peek() != nullptr && Peek()->IsSign()) {
      // Each sign is stored with the term behind it: x-y+1 becomes x, '-' y, '+' 1.
      const char sign = Take().text.front();
      terms.push_back({sign, ReadTerm()});
    }
    if (Stopped()) return kNoNode;
    return Add(NodeKind::kSum, {}, std::move(terms));
  }

  NodeIndex ReadTerm() {
    const NodeIndex first = ReadFactor();
    std::vector<Operand> factors{{'\0', first}};
    while (!Stopped()) {
      const Token* next = Peek();
      if (next == nullptr) break;
      // A number may start a product but not continue one without an operator: 2x is read, (x)2 is
      // a fault.
      if (next->kind == TokenKind::kNumber) {
        return FailAt(next, {next->column, "expected an operator before " + Quoted(next->text)});
      }
      if (!IsProductOperator(*next) && !StartsImplicitFactor(*next)) break;
      // An implicit product is stored as a plain '*', so 2x/3y becomes 2, '*' x, '/' 3, '*' y,
      // which means ((2*x)/3)*y.
      const char op = IsProductOperator(*next) ? Take().text.front() : '*';
      factors.push_back({op, ReadFactor()});
    }
    if (Stopped()) return kNoNode;
    if (factors.size() == 1) return first;
    return Add(NodeKind::kChain, {}, std::move(factors));
  }

  // Every nesting passes here, so a reading that stopped goes no deeper.
  NodeIndex ReadFactor() {
    if (Stopped()) return kNoNode;
    while (Peek() != nullptr && Peek()->IsOperator('+')) Take();
    // Leading plus signs leave no node, while each minus makes a negation of its own.
    if (Peek() == nullptr || !Peek()->IsOperator('-')) return ReadPower();
    Take();
    const Nesting nesting(*this);
    // The operand takes its power with it, so -x^2 is the negation of x^2 and not the square of
    // -x.
    const NodeIndex negated = ReadFactor();
    return Stopped() ? kNoNode : AddOne(NodeKind::kNegation, negated);
  }

  NodeIndex ReadPower() {
    const NodeIndex base = ReadPrimary();
    if (Stopped() || Peek() == nullptr || !IsPowerOperator(*Peek())) return base;
    Take();
    const Nesting nesting(*this);
    // Reading a factor rather than a primary allows a sign in the exponent and groups from the
    // right: x^2^3 has the base x and the exponent 2^3.
    const NodeIndex exponent = ReadFactor();
    if (Stopped()) return kNoNode;
    return Add(NodeKind::kPower, {}, {{'\0', base}, {'\0', exponent}});
  }

  NodeIndex ReadPrimary() {
    const Token* next = Peek();
    if (next == nullptr || !StartsOperand(*next)) return OperandMissing(next);
    const Token& token = Take();
    switch (token.kind) {
      case TokenKind::kNumber:
        if (!IsWellFormedNumber(token.text)) return Fail(MalformedNumber(token));
        return Add(NodeKind::kNumber, token.text, {});
      case TokenKind::kName:
        return ReadName(token);
      default:  // '(' or an opening '|'
        return ReadGroup(token);
    }
  }

  // (u) as typed, or |u| as abs(u).
  NodeIndex ReadGroup(const Token& opener) {
    const NodeIndex inner = ReadEnclosed(opener);
    if (Stopped()) return kNoNode;
    if (opener.kind == TokenKind::kOpen) return AddOne(NodeKind::kGroup, inner);
    // Bars leave no trace in the tree: |u| and abs(u) give the same kind of node.
    return AddOne(NodeKind::kFunction, inner, catalog::NameOf(catalog::FunctionId::kAbs));
  }

  // Where an operand should begin, `next` stands (null: the line's end).
  NodeIndex OperandMissing(const Token* next) {
    // previous_ cannot be null here: the line had words, and all of them have been taken.
    if (next == nullptr) return Fail(OperandMissingAfter(previous_->text, endColumn_));
    // A ')' that starts the line closes nothing; in "()" or "(x+)" it is the operand before it
    // that is missing.
    if (next->kind == TokenKind::kClose && previous_ == nullptr) return Fail(Unbalanced(*next));
    if (next->kind == TokenKind::kClose) {
      return Fail(OperandMissingAfter(previous_->text, next->column));
    }
    const bool afterOperator = previous_ != nullptr && (previous_->kind == TokenKind::kOperator ||
                                                        previous_->kind == TokenKind::kDoubleStar);
    if (next->kind == TokenKind::kOperator || next->kind == TokenKind::kDoubleStar) {
      return Fail(afterOperator ? TwoOperators(previous_->text, *next)
                                : OperandMissingBefore(*next));
    }
    return FailAt(next, UnexpectedCharacter(*next));
  }

  // The sum inside `opener` and its closer: ')' for '(', '|' for '|'.
  NodeIndex ReadEnclosed(const Token& opener) {
    const Nesting nesting(*this);
    const NodeIndex inner = ReadSum();
    if (Stopped()) return kNoNode;
    const Token* closer = Peek();
    // In "|x|" the inner sum ends at the second bar, because no operand is expected there, and
    // that bar is taken as the closer.
    if (closer != nullptr &&
        closer->kind == (opener.kind == TokenKind::kOpen ? TokenKind::kClose : TokenKind::kBar)) {
      Take();
      return inner;
    }
    return FailAt(closer, NeverClosed(opener));
  }

  NodeIndex ReadName(const Token& name) {
    const KnownName* known = KnownNameCalled(name.text);
    // Pi stays a letter in the tree, which is where TreeUsesPi looks for it.
    if (known == nullptr || known->meaning == Meaning::kPi) {
      return Add(NodeKind::kLetter, name.text, {});
    }
    return ReadApplication(name, *known);
  }

  // name(u), or name^n(u) for (name u)^n.
  NodeIndex ReadApplication(const Token& name, const KnownName& known) {
    NodeIndex exponent = kNoNode;
    // The exponent is typed before the argument but belongs outside it: sin^2(x) becomes a power
    // whose base is sin(x) and whose exponent is 2.
    if (Peek() != nullptr && IsPowerOperator(*Peek())) exponent = ReadFunctionPower(name, Take());
    if (Stopped()) return kNoNode;
    const Token* open = Peek();
    if (open == nullptr || open->kind != TokenKind::kOpen) {
      // The column is that of the name, not of the token found in place of the '('.
      return FailAt(open, {name.column, Quoted(name.text) + " needs its argument in parentheses"});
    }
    const NodeIndex argument = ReadEnclosed(Take());
    if (Stopped()) return kNoNode;
    const NodeIndex applied = known.meaning == Meaning::kExponential
                                  ? AddOne(NodeKind::kExponential, argument)
                                  : AddOne(NodeKind::kFunction, argument, known.function->name);
    // kNoNode can only mean that no power was typed, since a failed exponent has already returned
    // above.
    if (exponent == kNoNode) return applied;
    return Add(NodeKind::kPower, {}, {{'\0', applied}, {'\0', exponent}});
  }

  // The n of name^n(u): a number or a parenthesised sum.
  NodeIndex ReadFunctionPower(const Token& name, const Token& power) {
    const Token* next = Peek();
    if (next != nullptr && (next->kind == TokenKind::kNumber || next->kind == TokenKind::kOpen)) {
      // Only a primary is read, so sin^2^3(x) fails at the second '^', and sin^-1(x) and sin^n(x)
      // never get here.
      return ReadPrimary();
    }
    std::string written(name.text);
    written += power.text;
    return FailAt(next, {ColumnOf(next), "expected a number or '(' after " + Quoted(written)});
  }

  const std::vector<Token>& words_;
  int endColumn_;
  std::size_t next_ = 0;
  const Token* previous_ = nullptr;  // the token taken last
  int depth_ = 0;
  CommonReading reading_;
};

}  // namespace

CommonReading ReadCommon(const std::vector<Token>& words, int endColumn) {
  return Reader(words, endColumn).Run();
}

}  // namespace derive::notation
