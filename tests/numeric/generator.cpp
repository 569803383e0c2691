#include "generator.h"

#include <array>
#include <string_view>

#include "catalog/functions.h"

namespace numeric_check {

std::uint64_t SplitMix64::Next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double SplitMix64::Uniform(double lo, double hi) {
  const double unit = static_cast<double>(Next() >> 11) * 0x1.0p-53;
  return lo + (hi - lo) * unit;
}

namespace {

// How tightly a piece holds together, loosest first.
enum class Level { kSum, kNegation, kProduct, kPower, kAtom };

// The catalog's list: a function added there is generated here too.
constexpr std::array<std::string_view, derive::catalog::kFunctionCount> kFunctionNames = [] {
  std::array<std::string_view, derive::catalog::kFunctionCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = derive::catalog::kFunctions[i].name;
  return names;
}();

// Exponents the decrement handles exactly: at most four decimals, and the
// three values it marks (0, 1, 2) in more than one spelling.
constexpr std::array<std::string_view, 22> kNumericExponents = {
    "2",    "3",    "4",    "5",    "12",   "-1",     "-2", "-3", "0.5", "1.5", "2.5",
    "-0.5", "0.25", "1.25", "0.75", "-1.5", "0.3333", "1",  "0",  "2.0", "1.0", "3.14"};

constexpr std::array<std::string_view, 9> kSymbolicExponents = {
    "n", "a", "e", "k", "(n+1)", "(2*a)", "(b-1)", "-n", "(a/2)"};

constexpr std::array<std::string_view, 11> kExponentialBases = {
    "2", "3", "10", "0.5", "a", "b", "(1/2)", "(a+1)", "(2*b)", "(2^3)", "2.5E-1"};

constexpr std::array<std::string_view, 6> kDecimals = {"0.5", "1.5", "2.25", "0.1", "3.75", "1.2"};
constexpr std::array<std::string_view, 4> kScientific = {"2.5E-1", "1E-2", "1.5E2", "4E+1"};
constexpr std::array<std::string_view, 5> kLetters = {"a", "b", "c", "k", "n"};

template <std::size_t N>
std::string_view Pick(SplitMix64& random, const std::array<std::string_view, N>& choices) {
  return choices[random.Below(N)];
}

}  // namespace

struct ExpressionGenerator::Piece {
  std::string text;
  Level level = Level::kAtom;
  bool topLevelQuotient = false;  // a '/' outside parentheses
  bool tightNegation = false;     // a sign in front of a power or an atom
  bool bareCall = false;          // a function name and a bare argument: 'sinx', 'lnsinx'

  [[nodiscard]] Piece Parenthesized() const { return {"(" + text + ")", Level::kAtom}; }

  // A term after a '+' or '-' of a sum.
  [[nodiscard]] Piece AsLaterTerm() const {
    return level <= Level::kNegation ? Parenthesized() : *this;
  }
  [[nodiscard]] Piece AsProductLeft() const {
    return level <= Level::kNegation ? Parenthesized() : *this;
  }
  // 'x*-2' is fine; '-a+b' after '*' is not one operand.
  [[nodiscard]] Piece AsProductRight() const {
    if (level == Level::kSum || (level == Level::kNegation && !tightNegation))
      return Parenthesized();
    return *this;
  }
  // A numerator that ends in a quotient of its own would make 'a/b/c'.
  [[nodiscard]] Piece AsNumerator() const {
    return level <= Level::kNegation || topLevelQuotient ? Parenthesized() : *this;
  }
  // One operand only: people and the engine agree on nothing longer.
  [[nodiscard]] Piece AsSingleOperand() const {
    if (level >= Level::kPower || (level == Level::kNegation && tightNegation)) return *this;
    return Parenthesized();
  }
  [[nodiscard]] Piece AsBase() const { return level == Level::kAtom ? *this : Parenthesized(); }
  [[nodiscard]] Piece AsNegated() const {
    return level <= Level::kNegation ? Parenthesized() : *this;
  }
};

std::string ExpressionGenerator::Next() {
  for (;;) {
    const int depth = 2 + static_cast<int>(random_.Below(3));
    Piece piece = Any(depth);
    // 'x' and '-x' alone would make up a twentieth of all inputs.
    if (piece.text.size() >= 3 && piece.text.size() <= kMaxLength &&
        piece.text.find('x') != std::string::npos) {
      return std::move(piece.text);
    }
  }
}

ExpressionGenerator::Piece ExpressionGenerator::Any(int depth) {
  if (depth <= 0) return Leaf();
  struct Choice {
    unsigned weight;
    Piece (ExpressionGenerator::*make)(int);
  };
  static constexpr std::array<Choice, 10> kChoices = {{
      {8, &ExpressionGenerator::LeafOrGroup},
      {14, &ExpressionGenerator::Sum},
      {12, &ExpressionGenerator::Product},
      {10, &ExpressionGenerator::Quotient},
      {24, &ExpressionGenerator::Function},
      {10, &ExpressionGenerator::NumericPower},
      {4, &ExpressionGenerator::SymbolicPower},
      {4, &ExpressionGenerator::VariablePower},
      {8, &ExpressionGenerator::Exponential},
      {5, &ExpressionGenerator::Negation},
  }};
  unsigned total = 0;
  for (const Choice& choice : kChoices) total += choice.weight;
  unsigned roll = static_cast<unsigned>(random_.Below(total));
  for (const Choice& choice : kChoices) {
    if (roll < choice.weight) return (this->*choice.make)(depth);
    roll -= choice.weight;
  }
  return Leaf();
}

// Mostly a leaf; now and then a piece in parentheses that need not be
// there, '((x))' included.
ExpressionGenerator::Piece ExpressionGenerator::LeafOrGroup(int depth) {
  return random_.Percent(10) ? Any(depth - 1).Parenthesized() : Leaf();
}

ExpressionGenerator::Piece ExpressionGenerator::Leaf() {
  return random_.Percent(60) ? Piece{"x"} : Constant();
}

ExpressionGenerator::Piece ExpressionGenerator::Constant() {
  if (random_.Percent(4)) return {std::string(Pick(random_, kScientific))};
  switch (random_.Below(3)) {
    case 0:
      return {std::to_string(1 + random_.Below(9))};
    case 1:
      return {std::string(Pick(random_, kDecimals))};
    default:
      return {std::string(Pick(random_, kLetters))};
  }
}

ExpressionGenerator::Piece ExpressionGenerator::Sum(int depth) {
  const int terms = 2 + static_cast<int>(random_.Below(2));
  Piece sum{Any(depth - 1).text, Level::kSum};
  std::string previous = sum.text;
  for (int i = 1; i < terms; ++i) {
    const char op = random_.Percent(50) ? '+' : '-';
    std::string term = (random_.Percent(20) ? Constant() : Any(depth - 1)).AsLaterTerm().text;
    // 'u-u' is a zero that holds x: a wasted input, and one that puts
    // (x-x)^0.5 at a point without derivative everywhere.
    if (op == '-' && term == previous) term.assign(1, '1');
    sum.text += op;
    sum.text += term;
    previous = std::move(term);
  }
  return sum;
}

ExpressionGenerator::Piece ExpressionGenerator::Product(int depth) {
  Piece left;
  if (random_.Percent(30)) {
    left = random_.Percent(15) ? Piece{std::string(Pick(random_, kScientific))} : Constant();
  } else {
    left = Any(depth - 1).AsProductLeft();
  }
  const Piece right = Any(depth - 1).AsProductRight();
  return {left.text + "*" + right.text, Level::kProduct,
          left.topLevelQuotient || right.topLevelQuotient};
}

ExpressionGenerator::Piece ExpressionGenerator::Quotient(int depth) {
  const Piece numerator = (random_.Percent(20) ? Constant() : Any(depth - 1)).AsNumerator();
  Piece denominator = (random_.Percent(25) ? Constant() : Any(depth - 1)).AsSingleOperand();
  // 'u/u' is 1 for the same reason that 'u-u' is avoided in sums.
  if (denominator.text == numerator.text) denominator = Piece{"2"};
  return {numerator.text + "/" + denominator.text, Level::kProduct, true};
}

ExpressionGenerator::Piece ExpressionGenerator::Function(int depth) {
  const std::string name(Pick(random_, kFunctionNames));
  const Piece argument = Any(depth - 1);
  // No name begins with another name's continuation ('h', 'ec'), so a
  // bare argument that is itself a call stays readable: 'lnsinx'.
  if ((argument.text == "x" || argument.bareCall) && random_.Percent(30)) {
    Piece call{name + argument.text};
    call.bareCall = true;
    return call;
  }
  return {name + "(" + argument.text + ")"};
}

// The base of a power: mostly x itself, a function or a sum.
ExpressionGenerator::Piece ExpressionGenerator::PowerBase(int depth) {
  switch (random_.Below(5)) {
    case 0:
    case 1:
      return {"x"};
    case 2:
      return Function(depth);
    case 3:
      return Sum(depth).AsBase();
    default:
      return Any(depth).AsBase();
  }
}

ExpressionGenerator::Piece ExpressionGenerator::NumericPower(int depth) {
  const Piece base = PowerBase(depth - 1);
  const std::string exponent(Pick(random_, kNumericExponents));
  const bool wrap = exponent.front() == '-' ? random_.Percent(50) : random_.Percent(10);
  return {base.text + "^" + (wrap ? "(" + exponent + ")" : exponent), Level::kPower};
}

ExpressionGenerator::Piece ExpressionGenerator::SymbolicPower(int depth) {
  const Piece base = PowerBase(depth - 1);
  return {base.text + "^" + std::string(Pick(random_, kSymbolicExponents)), Level::kPower};
}

ExpressionGenerator::Piece ExpressionGenerator::VariablePower(int depth) {
  const Piece base = PowerBase(depth - 1);
  const Piece exponent = random_.Percent(40) ? Piece{"x"} : Any(depth - 1).AsSingleOperand();
  return {base.text + "^" + exponent.text, Level::kPower};
}

ExpressionGenerator::Piece ExpressionGenerator::Exponential(int depth) {
  const std::string base(random_.Percent(50) ? std::string_view("e")
                                             : Pick(random_, kExponentialBases));
  const Piece exponent = Any(depth - 1).AsSingleOperand();
  return {base + "^" + exponent.text, Level::kPower};
}

ExpressionGenerator::Piece ExpressionGenerator::Negation(int depth) {
  const Piece operand = Any(depth - 1).AsNegated();
  return {"-" + operand.text, Level::kNegation, operand.topLevelQuotient,
          operand.level >= Level::kPower};
}

}  // namespace numeric_check
