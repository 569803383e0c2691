#include "notation/derive_syntax.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/characters.h"
#include "catalog/function_names.h"
#include "notation/fault_messages.h"
#include "notation/known_names.h"
#include "notation/syntax_error.h"
#include "notation/token.h"

namespace derive::notation {

namespace {

// The line as the engine reads it, without its spaces, and where each byte
// that is left stood in the line.
struct SpacelessLine {
  std::string text;
  std::vector<int> columns;
};

SpacelessLine WithoutSpaces(std::string_view line) {
  SpacelessLine spaceless;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == ' ') continue;
    spaceless.text += line[at];
    spaceless.columns.push_back(static_cast<int>(at) + 1);
  }
  return spaceless;
}

// Derive's language has no '**': it is two operators, each in its column.
std::vector<Token> TokensOf(const SpacelessLine& spaceless) {
  std::vector<Token> tokens;
  for (const Token& token : Tokenize(spaceless.text)) {
    const auto at = static_cast<std::size_t>(token.column - 1);
    if (token.kind != TokenKind::kDoubleStar) {
      tokens.push_back({token.kind, token.text, spaceless.columns[at]});
      continue;
    }
    tokens.push_back({TokenKind::kOperator, token.text.substr(0, 1), spaceless.columns[at]});
    tokens.push_back({TokenKind::kOperator, token.text.substr(1), spaceless.columns[at + 1]});
  }
  return tokens;
}

// Whether a run of letters is function names alone ("sin", "lnsin"), whose
// argument must follow; the engine takes the names from the front of a run.
bool IsFunctionNamesOnly(std::string_view run) {
  while (const catalog::Function* function = LeadingFunction(run)) {
    run.remove_prefix(function->name.size());
  }
  return run.empty();
}

// The engine takes a sign behind a number's 'E' into the number even when
// no digit follows it: "2E+x" is one piece to it, not 2E plus x.
std::string_view NumberAsRead(std::string_view text, const Token& number) {
  const auto end = static_cast<std::size_t>(number.text.data() - text.data()) + number.text.size();
  if (end + 1 >= text.size() || text[end] != 'E' || !IsSign(text[end + 1])) {
    return number.text;
  }
  if (end + 2 < text.size() && IsDigit(text[end + 2])) return number.text;
  return {number.text.data(), number.text.size() + 2};
}

class DeriveSyntax {
 public:
  DeriveSyntax(std::string_view text, int endColumn) : text_(text), endColumn_(endColumn) {}

  std::optional<SyntaxError> Check(const std::vector<Token>& tokens) {
    for (const Token& token : tokens) {
      if (std::optional<SyntaxError> fault = Step(token)) return fault;
      previous_ = &token;
    }
    return AtEnd();
  }

 private:
  std::optional<SyntaxError> Step(const Token& token) {
    if (function_ != nullptr && !StartsOperand(token)) return ArgumentMissing(&token);
    switch (token.kind) {
      case TokenKind::kOther:
        return UnexpectedCharacter(token);
      case TokenKind::kBar:
        return SyntaxError{token.column, "unexpected character '|' (--common reads |u| as abs(u))"};
      case TokenKind::kOperator:
        return OperatorStep(token);
      case TokenKind::kDoubleStar:  // split into two operators by TokensOf
        return std::nullopt;
      case TokenKind::kOpen:
        opened_.push_back(&token);
        wantsOperand_ = true;
        function_ = nullptr;
        return std::nullopt;
      case TokenKind::kClose:
        return CloseStep(token);
      case TokenKind::kNumber:
        return NumberStep(token);
      case TokenKind::kName:
        function_ = IsFunctionNamesOnly(token.text) ? &token : nullptr;
        wantsOperand_ = function_ != nullptr;
        return std::nullopt;
    }
    return std::nullopt;
  }

  static bool StartsOperand(const Token& token) {
    return token.kind == TokenKind::kOpen || token.kind == TokenKind::kNumber ||
           token.kind == TokenKind::kName;
  }

  std::optional<SyntaxError> OperatorStep(const Token& op) {
    if (!wantsOperand_) {
      wantsOperand_ = true;
      return std::nullopt;
    }
    if (op.IsSign()) return std::nullopt;  // the sign of what follows
    if (previous_ == nullptr || previous_->kind != TokenKind::kOperator) {
      return OperandMissingBefore(op);
    }
    SyntaxError fault = TwoOperators(previous_->text, op);
    const bool doubleStar = previous_->IsOperator('*') && op.IsOperator('*');
    if (doubleStar) fault.message += " (--common reads ** as ^)";
    return fault;
  }

  std::optional<SyntaxError> CloseStep(const Token& close) {
    if (opened_.empty()) return Unbalanced(close);
    if (wantsOperand_) return OperandMissingAfter(previous_->text, close.column);
    opened_.pop_back();
    return std::nullopt;
  }

  std::optional<SyntaxError> NumberStep(const Token& number) {
    const std::string_view read = NumberAsRead(text_, number);
    if (read.size() != number.text.size() || !IsWellFormedNumber(read)) {
      return MalformedNumber({TokenKind::kNumber, read, number.column});
    }
    wantsOperand_ = false;
    function_ = nullptr;
    return std::nullopt;
  }

  // The argument of function_ is missing where `next` stands (null: the
  // line's end). Written as the common notation's sin^2(x), it has a hint.
  [[nodiscard]] SyntaxError ArgumentMissing(const Token* next) const {
    const std::string name(function_->text);
    std::string message = "expected an argument after " + Quoted(name);
    if (next != nullptr && next->IsOperator('^')) {
      message += " (--common reads " + name + "^2(x) as " + name + "(x)^2)";
    }
    return {next != nullptr ? next->column : endColumn_, message};
  }

  [[nodiscard]] std::optional<SyntaxError> AtEnd() const {
    if (function_ != nullptr) return ArgumentMissing(nullptr);
    if (wantsOperand_ && previous_ != nullptr) {
      return OperandMissingAfter(previous_->text, endColumn_);
    }
    if (!opened_.empty()) return NeverClosed(*opened_.back());
    return std::nullopt;
  }

  std::string_view text_;
  int endColumn_;
  const Token* previous_ = nullptr;
  const Token* function_ = nullptr;  // a name whose argument must come next
  bool wantsOperand_ = true;
  std::vector<const Token*> opened_;
};

enum class Byte : unsigned char {
  kOther,
  kSpace,
  kDigit,
  kPoint,
  kLetter,
  kSign,
  kOperator,
  kOpen,
  kClose
};

constexpr std::array<Byte, 256> kBytes = [] {
  std::array<Byte, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    if (IsDigit(ch)) bytes[c] = Byte::kDigit;
    if (IsLetter(ch)) bytes[c] = Byte::kLetter;
  }
  bytes[' '] = Byte::kSpace;
  bytes['.'] = Byte::kPoint;
  bytes['+'] = Byte::kSign;
  bytes['-'] = Byte::kSign;
  bytes['*'] = Byte::kOperator;
  bytes['/'] = Byte::kOperator;
  bytes['^'] = Byte::kOperator;
  bytes['('] = Byte::kOpen;
  bytes[')'] = Byte::kClose;
  return bytes;
}();

Byte ByteAt(std::string_view line, std::size_t at) {
  return at < line.size() ? kBytes[static_cast<unsigned char>(line[at])] : Byte::kOther;
}

// Past a number at `at`: digits with one point, and an exponent (E, a sign
// perhaps, digits); npos for any other shape.
std::size_t PastPlainNumber(std::string_view line, std::size_t at) {
  bool digits = false;
  bool point = false;
  for (Byte b = ByteAt(line, at); b == Byte::kDigit || b == Byte::kPoint; b = ByteAt(line, ++at)) {
    if (b == Byte::kPoint && point) return std::string_view::npos;
    point = point || b == Byte::kPoint;
    digits = digits || b == Byte::kDigit;
  }
  if (!digits) return std::string_view::npos;
  if (at == line.size() || line[at] != 'E') return at;
  ++at;
  if (ByteAt(line, at) == Byte::kSign) ++at;
  if (ByteAt(line, at) != Byte::kDigit) return std::string_view::npos;
  while (ByteAt(line, at) == Byte::kDigit) ++at;
  return at;
}

// Whether a run of letters of several is names and then one letter, their
// argument ("lnx", "sinhsinx").
bool NamesThenALetter(std::string_view run) {
  const std::size_t letters = run.size();
  for (std::size_t row = catalog::FindFunctionRow(run); row != catalog::kFunctionCount;
       row = catalog::FindFunctionRow(run)) {
    run.remove_prefix(catalog::kFunctions[row].name.size());
  }
  return run.size() == 1 && run != "E" && letters > 1;
}

// One pass over the bytes, without a token or an allocation, that says yes
// only for the plainest well-formed lines: numbers of digits, one point and
// an exponent, single letters, names applied to their argument, signs and
// operators between them. Whatever else it meets (an 'E' alone, a name
// alone, two operands side by side) it leaves to the whole check; so it
// says yes to no line that the whole check faults, which the tests hold it
// to.
bool PlainlyWellFormed(std::string_view line) {
  bool wantsOperand = true;
  int depth = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    const Byte b = kBytes[static_cast<unsigned char>(line[at])];
    if (b == Byte::kSpace) {
      ++at;
      continue;
    }
    if (!wantsOperand) {
      if (b == Byte::kClose) {
        if (--depth < 0) return false;
      } else if (b == Byte::kSign || b == Byte::kOperator) {
        wantsOperand = true;
      } else {
        return false;
      }
      ++at;
      continue;
    }
    switch (b) {
      case Byte::kSign:
        ++at;
        continue;
      case Byte::kOpen:
        ++depth;
        ++at;
        continue;
      case Byte::kDigit:
      case Byte::kPoint:
        at = PastPlainNumber(line, at);
        if (at == std::string_view::npos) return false;
        wantsOperand = false;
        continue;
      case Byte::kLetter:
        break;
      default:
        return false;
    }
    const std::size_t start = at;
    while (ByteAt(line, at) == Byte::kLetter) ++at;
    if (at - start == 1) {
      wantsOperand = false;
      continue;
    }
    if (ByteAt(line, at) == Byte::kOpen) {
      ++depth;
      ++at;
      continue;
    }
    if (!NamesThenALetter(line.substr(start, at - start))) return false;
    wantsOperand = false;
  }
  return !wantsOperand && depth == 0;
}

}  // namespace

bool PlainlyWellFormedForTests(std::string_view line) { return PlainlyWellFormed(line); }

std::optional<SyntaxError> WholeSyntaxCheckForTests(std::string_view line) {
  const SpacelessLine spaceless = WithoutSpaces(line);
  const std::vector<Token> tokens = TokensOf(spaceless);
  return DeriveSyntax(spaceless.text, static_cast<int>(line.size()) + 1).Check(tokens);
}

std::optional<SyntaxError> CheckSyntax(std::string_view line) {
  if (PlainlyWellFormed(line)) return std::nullopt;
  return WholeSyntaxCheckForTests(line);
}

}  // namespace derive::notation
