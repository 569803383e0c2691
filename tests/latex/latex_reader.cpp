#include "latex_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "evaluator.h"

namespace latex_check {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Token {
  enum class Kind { kEnd, kChar, kCommand };
  Kind kind = Kind::kEnd;
  std::string_view text;  // the character, or the command's name without its backslash
  std::size_t position = 0;
};

// The text as TeX sees it: spaces dropped, a backslash with the letters
// after it one command (or with one other character: '\,'), every other
// character a token of its own.
std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      ++i;
      continue;
    }
    if (text[i] != '\\') {
      tokens.push_back({Token::Kind::kChar, text.substr(i, 1), i});
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && IsLetter(text[end])) ++end;
    if (end == i + 1 && end < text.size()) ++end;
    tokens.push_back({Token::Kind::kCommand, text.substr(i + 1, end - i - 1), i});
    i = end;
  }
  tokens.push_back({Token::Kind::kEnd, {}, text.size()});
  return tokens;
}

double Defined(double value) { return std::isfinite(value) ? value : kNaN; }

// pow(NaN, 0) and pow(1, NaN) are 1 in C; here undefined stays undefined,
// and a negative base to a non-whole power has no real value.
double Power(double base, double exponent) {
  if (std::isnan(base) || std::isnan(exponent)) return kNaN;
  return Defined(std::pow(base, exponent));
}

double Ln(double u) { return u > 0.0 ? std::log(u) : kNaN; }
double Sqrt(double u) { return u >= 0.0 ? std::sqrt(u) : kNaN; }

struct Function {
  std::string_view name;
  double (*apply)(double);
};

// The functions LaTeX names; arccotan is pi/2 - atan(u), the branch that is
// continuous at 0, as derive and the numeric check take it.
constexpr std::array<Function, 14> kCommands = {{
    {"sin", [](double u) { return std::sin(u); }},
    {"cos", [](double u) { return std::cos(u); }},
    {"tan", [](double u) { return std::tan(u); }},
    {"cot", [](double u) { return 1.0 / std::tan(u); }},
    {"sec", [](double u) { return 1.0 / std::cos(u); }},
    {"csc", [](double u) { return 1.0 / std::sin(u); }},
    {"sinh", [](double u) { return std::sinh(u); }},
    {"cosh", [](double u) { return std::cosh(u); }},
    {"tanh", [](double u) { return std::tanh(u); }},
    {"coth", [](double u) { return 1.0 / std::tanh(u); }},
    {"arcsin", [](double u) { return std::asin(u); }},
    {"arccos", [](double u) { return std::acos(u); }},
    {"arctan", [](double u) { return std::atan(u); }},
    {"ln", Ln},
}};

// The rest of derive's functions, written as \operatorname{name}.
constexpr std::array<Function, 11> kOperatorNames = {{
    {"sech", [](double u) { return 1.0 / std::cosh(u); }},
    {"cosech", [](double u) { return 1.0 / std::sinh(u); }},
    {"arccotan", [](double u) { return std::numbers::pi / 2.0 - std::atan(u); }},
    {"arcsec", [](double u) { return std::acos(1.0 / u); }},
    {"arccosec", [](double u) { return std::asin(1.0 / u); }},
    {"arcsinh", [](double u) { return std::asinh(u); }},
    {"arccosh", [](double u) { return std::acosh(u); }},
    {"arctanh", [](double u) { return std::atanh(u); }},
    {"arccotanh", [](double u) { return std::atanh(1.0 / u); }},
    {"arcsech", [](double u) { return std::acosh(1.0 / u); }},
    {"arccosech", [](double u) { return std::asinh(1.0 / u); }},
}};

template <std::size_t N>
const Function* Find(const std::array<Function, N>& functions, std::string_view name) {
  const auto found = std::ranges::find(functions, name, &Function::name);
  return found == functions.end() ? nullptr : &*found;
}

// A factor's value, and what a reader lets follow it.
struct Operand {
  double value = kNaN;
  bool takesPower = false;   // false after a fraction, a power or a bare-argument function
  bool plainNumber = false;  // digits alone: beside a numeric fraction, a mixed number
};

// Recursive descent over the tokens; the first fault makes the whole text
// unreadable, and from then on every rule returns at once.
class Parser {
 public:
  Parser(std::string_view text, double x) : tokens_(Tokens(text)), x_(x) {}

  LatexReading Run() {
    const double value = Expression();
    if (ok_ && Peek().kind != Token::Kind::kEnd) Fail("text after the formula");
    LatexReading reading;
    reading.readable = ok_;
    reading.unknown = ok_ && unknown_;
    if (ok_ && !unknown_) reading.value = value;
    if (!ok_) {
      reading.position = position_;
      reading.fault = fault_;
    }
    return reading;
  }

 private:
  [[nodiscard]] const Token& Peek() const { return tokens_[index_]; }
  [[nodiscard]] const Token& PeekAfter() const {
    return tokens_[std::min(index_ + 1, tokens_.size() - 1)];
  }
  // The end token is never passed.
  void Take() {
    if (index_ + 1 < tokens_.size()) ++index_;
  }
  static bool IsChar(const Token& token, char c) {
    return token.kind == Token::Kind::kChar && token.text.front() == c;
  }
  [[nodiscard]] bool PeekChar(char c) const { return ok_ && IsChar(Peek(), c); }
  [[nodiscard]] bool PeekSign() const { return PeekChar('+') || PeekChar('-'); }
  [[nodiscard]] bool PeekDigit() const {
    return ok_ && Peek().kind == Token::Kind::kChar && IsDigit(Peek().text.front());
  }
  [[nodiscard]] bool PeekLetter() const {
    return ok_ && Peek().kind == Token::Kind::kChar && IsLetter(Peek().text.front());
  }
  [[nodiscard]] bool PeekCommand(std::string_view name) const {
    return ok_ && Peek().kind == Token::Kind::kCommand && Peek().text == name;
  }
  double Fail(std::string_view fault) {
    if (ok_) {
      ok_ = false;
      fault_ = fault;
      position_ = Peek().position;
    }
    return kNaN;
  }
  bool Expect(char c, std::string_view fault) {
    if (!PeekChar(c)) {
      Fail(fault);
      return false;
    }
    Take();
    return true;
  }

  // An optional sign at the front, then terms joined by '+' and '-'.
  double Expression() {
    const bool negative = PeekChar('-');
    if (PeekSign()) Take();
    if (PeekSign()) return Fail("a sign after a sign");
    double value = Term();
    if (negative) value = -value;
    while (PeekSign()) {
      const bool minus = PeekChar('-');
      Take();
      if (PeekSign()) return Fail("a sign after a sign");
      const double right = Term();
      value = Defined(minus ? value - right : value + right);
    }
    return value;
  }

  // Whatever may stand next to a factor and be multiplied by it is tried as
  // a factor, so that a stray token is named where it stands.
  [[nodiscard]] bool StartsFactor() const {
    if (!ok_ || PeekSign() || PeekChar('}')) return false;
    return Peek().kind == Token::Kind::kChar ||
           (Peek().kind == Token::Kind::kCommand && Peek().text != "right");
  }

  double Term() {
    Operand factor = Factor();
    double value = factor.value;
    for (;;) {
      if (PeekCommand("cdot")) {
        Take();
        if (PeekSign()) return Fail("a sign after \\cdot");
      } else if (!StartsFactor()) {
        return value;
      } else if (factor.plainNumber && NumericFractionAhead()) {
        return Fail("a number beside a fraction of numbers");
      }
      factor = Factor();
      value = Defined(value * factor.value);
    }
  }

  // \frac{digits}{digits} comes next.
  [[nodiscard]] bool NumericFractionAhead() const {
    if (!PeekCommand("frac")) return false;
    std::size_t i = index_ + 1;
    for (int part = 0; part < 2; ++part) {
      if (!IsChar(tokens_[i], '{')) return false;
      ++i;
      const std::size_t first = i;
      while (tokens_[i].kind == Token::Kind::kChar &&
             (IsDigit(tokens_[i].text.front()) || tokens_[i].text.front() == '.')) {
        ++i;
      }
      if (i == first || !IsChar(tokens_[i], '}')) return false;
      ++i;
    }
    return true;
  }

  Operand Factor() {
    Operand operand = Atom();
    if (!PeekChar('^')) return operand;
    if (!operand.takesPower) {
      Fail("a power of a fraction, of a power or of a function");
      return {};
    }
    Take();
    const double exponent = Braced();
    if (PeekChar('^')) Fail("a second power");
    return {.value = Power(operand.value, exponent)};
  }

  Operand Atom() {
    const Token& token = Peek();
    if (token.kind == Token::Kind::kCommand) return Command();
    if (PeekDigit()) return {.value = Number(), .takesPower = true, .plainNumber = true};
    if (PeekLetter()) return {.value = Letter(), .takesPower = true};
    if (token.kind == Token::Kind::kEnd || PeekSign() || PeekChar('}')) {
      Fail("a missing operand");
    } else if (PeekChar('.')) {
      Fail("a number with no digit before its point");
    } else if (PeekChar('(') || PeekChar(')') || PeekChar('|') || PeekChar('[')) {
      Fail("a bracket without \\left or \\right");
    } else {
      Fail("a character that is not read");
    }
    return {};
  }

  // Digits, then a point and digits; the spaces between them were dropped.
  double Number() {
    std::string digits;
    while (PeekDigit()) {
      digits += Peek().text.front();
      Take();
    }
    if (PeekChar('.')) {
      digits += '.';
      Take();
      if (!PeekDigit()) return Fail("a point with no digit after it");
      while (PeekDigit()) {
        digits += Peek().text.front();
        Take();
      }
    }
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return Defined(value);
  }

  double Letter() {
    const char letter = Peek().text.front();
    Take();
    if (letter == 'x') return x_;
    if (letter == 'e') return std::numbers::e;
    const double value = numeric_check::ConstantValue(letter);
    if (std::isnan(value)) unknown_ = true;  // a capital
    return value;
  }

  Operand Command() {
    const std::string_view name = Peek().text;
    if (name == "left") return Group();
    if (name == "frac") return Fraction();
    if (name == "sqrt") return Root();
    if (name == "mathrm") return NamedConstant();
    if (name == "operatorname") return OperatorName();
    if (const Function* function = Find(kCommands, name)) {
      Take();
      return Application(*function);
    }
    if (name == "right" || name == "cdot") {
      Fail("a missing operand");
    } else {
      Fail("a command that is not read");
    }
    return {};
  }

  // \left( u \right) or \left| u \right|.
  Operand Group() {
    Take();
    const bool bars = PeekChar('|');
    if (!bars && !PeekChar('(')) {
      Fail("\\left without ( or |");
      return {};
    }
    Take();
    const double value = Expression();
    if (!PeekCommand("right")) {
      Fail("\\left without its \\right");
      return {};
    }
    Take();
    if (!Expect(bars ? '|' : ')', "\\right that does not match its \\left")) return {};
    return {.value = bars ? std::fabs(value) : value, .takesPower = true};
  }

  double Braced() {
    if (!Expect('{', "a missing {")) return kNaN;
    const double value = Expression();
    Expect('}', "a missing }");
    return value;
  }

  Operand Fraction() {
    Take();
    const double numerator = Braced();
    const double denominator = Braced();
    return {.value = Defined(numerator / denominator)};
  }

  Operand Root() {
    Take();
    return {.value = Sqrt(Braced()), .takesPower = true};
  }

  // The letters of {name}.
  std::string BracedName() {
    std::string name;
    if (!Expect('{', "a missing {")) return name;
    while (PeekLetter()) {
      name += Peek().text.front();
      Take();
    }
    if (name.empty()) Fail("an empty name");
    Expect('}', "a name of letters only");
    return name;
  }

  Operand NamedConstant() {
    Take();
    BracedName();
    unknown_ = true;
    return {.takesPower = true};
  }

  Operand OperatorName() {
    Take();
    const std::string name = BracedName();
    if (!ok_) return {};
    const Function* function = Find(kOperatorNames, name);
    if (function == nullptr) {
      Fail("an operator name that is not read");
      return {};
    }
    return Application(*function);
  }

  // A function, its power if written before the argument, and the argument.
  Operand Application(const Function& function) {
    bool powered = false;
    double exponent = 1.0;
    if (PeekChar('^')) {
      Take();
      if (!Expect('{', "a missing {")) return {};
      if (PeekSign()) {
        Fail("a signed power of a function before its argument");
        return {};
      }
      exponent = Expression();
      if (!Expect('}', "a missing }")) return {};
      powered = true;
    }
    const Operand argument = Argument();
    if (!ok_) return {};
    const double value = Defined(function.apply(argument.value));
    return {.value = powered ? Power(value, exponent) : value,
            .takesPower = argument.takesPower && !powered};
  }

  // \left( u \right), whose power is the application's, or one bare number,
  // letter or \mathrm{..} with a power of its own.
  Operand Argument() {
    if (PeekCommand("left") && IsChar(PeekAfter(), '(')) return Group();
    if (!PeekDigit() && !PeekLetter() && !PeekCommand("mathrm")) {
      Fail("a function without \\left( or a single token after it");
      return {};
    }
    Operand operand = Factor();
    operand.takesPower = false;
    return operand;
  }

  std::vector<Token> tokens_;
  double x_;
  std::size_t index_ = 0;
  bool ok_ = true;
  bool unknown_ = false;
  std::string_view fault_;
  std::size_t position_ = 0;
};

}  // namespace

LatexReading ReadLatexAt(std::string_view latex, double x) { return Parser(latex, x).Run(); }

}  // namespace latex_check
