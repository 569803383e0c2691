#include "evaluator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "catalog/functions.h"

namespace numeric_check {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// pi/2 - atan(u) rather than atan(1/u): the branch that is continuous at 0,
// so that its derivative is -1/(1+u^2) everywhere.
double Arccotan(double u) { return std::numbers::pi / 2.0 - std::atan(u); }
double Arcsec(double u) { return std::acos(1.0 / u); }
double Arccosec(double u) { return std::asin(1.0 / u); }
double Arccotanh(double u) { return std::atanh(1.0 / u); }
double Arcsech(double u) { return std::acosh(1.0 / u); }
double Arccosech(double u) { return std::asinh(1.0 / u); }
double Ln(double u) { return u > 0.0 ? std::log(u) : kNaN; }
double Sqrt(double u) { return u >= 0.0 ? std::sqrt(u) : kNaN; }

// Where a function has a value but no derivative.
enum class Edge { kNone, kZero, kUnit, kOne };  // u = 0, |u| = 1, u = 1

struct Function {
  std::string_view name;
  double (*apply)(double);
  // cotan, sec, cosec and their hyperbolic kin are the reciprocals of
  // tan, cos, sin, tanh, cosh and sinh. Taking the reciprocal as a step of
  // its own lets an overflow of cosh(1000) count before 1/inf hides it.
  bool reciprocal = false;
  bool periodic = false;
  Edge edge = Edge::kNone;
};

bool AtEdge(Edge edge, double u) {
  switch (edge) {
    case Edge::kZero:
      return u == 0.0;
    case Edge::kUnit:
      return std::fabs(u) == 1.0;
    case Edge::kOne:
      return u == 1.0;
    case Edge::kNone:
      break;
  }
  return false;
}

double Sin(double u) { return std::sin(u); }
double Cos(double u) { return std::cos(u); }
double Tan(double u) { return std::tan(u); }
double Sinh(double u) { return std::sinh(u); }
double Cosh(double u) { return std::cosh(u); }
double Tanh(double u) { return std::tanh(u); }

// The model of each function of the catalog, written here apart from the
// program's values so that the check is independent of them; the catalog
// gives the order names are tried in.
constexpr auto kFunctions = std::to_array<Function>({
    {.name = "arccosech", .apply = Arccosech},
    {.name = "arccotanh", .apply = Arccotanh},
    {.name = "arccosec", .apply = Arccosec, .edge = Edge::kUnit},
    {.name = "arccotan", .apply = Arccotan},
    {.name = "arcsinh", .apply = [](double u) { return std::asinh(u); }},
    {.name = "arccosh", .apply = [](double u) { return std::acosh(u); }, .edge = Edge::kOne},
    {.name = "arctanh", .apply = [](double u) { return std::atanh(u); }},
    {.name = "arcsech", .apply = Arcsech, .edge = Edge::kOne},
    {.name = "arctan", .apply = [](double u) { return std::atan(u); }},
    {.name = "arcsin", .apply = [](double u) { return std::asin(u); }, .edge = Edge::kUnit},
    {.name = "arccos", .apply = [](double u) { return std::acos(u); }, .edge = Edge::kUnit},
    {.name = "arcsec", .apply = Arcsec, .edge = Edge::kUnit},
    {.name = "cosech", .apply = Sinh, .reciprocal = true},
    {.name = "cotanh", .apply = Tanh, .reciprocal = true},
    {.name = "cotan", .apply = Tan, .reciprocal = true, .periodic = true},
    {.name = "cosec", .apply = Sin, .reciprocal = true, .periodic = true},
    {.name = "sinh", .apply = Sinh},
    {.name = "cosh", .apply = Cosh},
    {.name = "tanh", .apply = Tanh},
    {.name = "sech", .apply = Cosh, .reciprocal = true},
    {.name = "sqrt", .apply = Sqrt, .edge = Edge::kZero},
    {.name = "sec", .apply = Cos, .reciprocal = true, .periodic = true},
    {.name = "abs", .apply = [](double u) { return std::fabs(u); }, .edge = Edge::kZero},
    {.name = "sin", .apply = Sin, .periodic = true},
    {.name = "cos", .apply = Cos, .periodic = true},
    {.name = "tan", .apply = Tan, .periodic = true},
    {.name = "ln", .apply = Ln},
});
static_assert(kFunctions.size() == derive::catalog::kFunctionCount,
              "the numeric check's evaluator needs one row for each function of the catalog");

const Function* ModelOf(std::string_view name) {
  for (const Function& function : kFunctions) {
    if (function.name == name) return &function;
  }
  return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Recursive descent over the text; the first error makes the whole text
// malformed, and from then on every rule returns at once.
class Parser {
 public:
  Parser(std::string_view text, double x, Grouping grouping, Infinities infinities,
         double perturbation = 0.0, std::uint64_t pattern = 0)
      : text_(text),
        x_(x),
        grouping_(grouping),
        infinities_(infinities),
        perturbation_(perturbation),
        pattern_(pattern) {}

  Reading Run() {
    const double value = Sum();
    reading_.wellFormed = ok_ && position_ == text_.size();
    reading_.value = reading_.wellFormed && std::isfinite(value) ? value : kNaN;
    return std::move(reading_);
  }

 private:
  [[nodiscard]] char Peek() const {
    return ok_ && position_ < text_.size() ? text_[position_] : '\0';
  }
  char Take() { return text_[position_++]; }
  // The result of one step. Leaving the normal floating-point numbers, by
  // overflow or by underflow (e^-736 is subnormal, (e^-736)^1.5 is 0), the
  // text has no value unless infinities are carried on.
  double Defined(double value, bool underflow = false) {
    const bool normal =
        std::isfinite(value) && !underflow && std::fpclassify(value) != FP_SUBNORMAL;
    if (normal) {
      reading_.largest = std::max(reading_.largest, std::fabs(value));
      return perturbation_ == 0.0 ? value : value * (1.0 + NextSign() * perturbation_);
    }
    return infinities_ == Infinities::kCarried && !std::isnan(value) ? value : kNaN;
  }
  // Rounding errors are independent from step to step, so the signs follow
  // a scrambled sequence: a plain alternation would let a step undo the one
  // before it ('e^4^3-x').
  double NextSign() {
    std::uint64_t z = (++steps_ + pattern_) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ULL;
    return (z >> 63) != 0 ? 1.0 : -1.0;
  }
  // x, e, the letters and the numbers are exact: they are never perturbed.
  double Operand(double value) {
    if (std::isnan(value)) return value;
    reading_.largest = std::max(reading_.largest, std::fabs(value));
    return value;
  }
  // a*b and a/b are 0 only for a zero a, unless they underflowed.
  double Times(double a, double b) { return Defined(a * b, a * b == 0.0 && a != 0.0 && b != 0.0); }
  double Over(double a, double b) { return Defined(a / b, a / b == 0.0 && a != 0.0); }
  double Fail() {
    ok_ = false;
    return kNaN;
  }

  double Sum() {
    double value = Product();
    while (Peek() == '+' || Peek() == '-') {
      const char op = Take();
      const double right = Product();
      value = Defined(op == '+' ? value + right : value - right);
    }
    return value;
  }

  double Product() { return grouping_ == Grouping::kPeople ? ChainFromLeft() : EngineProduct(); }

  double ChainFromLeft() {
    double value = Signed();
    while (Peek() == '*' || Peek() == '/') {
      const char op = Take();
      const double right = Signed();
      value = op == '*' ? Times(value, right) : Over(value, right);
    }
    return value;
  }

  // The engine's grouping: split at the first '*', then at the first '/',
  // the right-hand piece keeping the rest.
  double EngineProduct() {
    const double left = EngineQuotient();
    if (Peek() != '*') return left;
    Take();
    return Times(left, EngineProduct());
  }
  double EngineQuotient() {
    const double left = Signed();
    if (Peek() != '/') return left;
    Take();
    return Over(left, EngineQuotient());
  }

  double Signed() {
    if (Peek() == '-') {
      Take();
      return -Signed();
    }
    if (Peek() == '+') {
      Take();
      return Signed();
    }
    return Power();
  }

  double Power() {
    const double base = Primary();
    if (Peek() != '^') return base;
    Take();
    double exponent = Signed();  // right-associative, may carry a sign
    // A perturbed whole exponent such as 1+1 stays whole, so that a negative
    // base keeps its value.
    if (perturbation_ != 0.0 &&
        std::fabs(exponent - std::round(exponent)) <= 16 * perturbation_ * std::fabs(exponent)) {
      exponent = std::round(exponent);
    }
    // pow(NaN, 0) and pow(1, NaN) are 1 in C; here undefined stays undefined.
    if (std::isnan(base) || std::isnan(exponent)) return kNaN;
    // 0^u has a derivative only for a whole u of at least 1.
    if (base == 0.0 && !(exponent >= 1.0 && exponent == std::floor(exponent))) {
      reading_.smooth = false;
    }
    const double power = std::pow(base, exponent);
    return Defined(power, power == 0.0 && base != 0.0);
  }

  double Primary() {
    const char c = Peek();
    if (IsDigit(c) || c == '.') return Number();
    if (c == '(') {
      Take();
      const double value = Sum();
      if (Peek() != ')') return Fail();
      Take();
      return value;
    }
    if (c >= 'a' && c <= 'z') return NameOrLetter();
    return Fail();
  }

  double NameOrLetter() {
    const std::string_view rest = text_.substr(position_);
    for (const derive::catalog::Function& known : derive::catalog::kFunctions) {
      if (!rest.starts_with(known.name)) continue;
      const Function* function = ModelOf(known.name);
      if (function == nullptr) return Fail();
      position_ += known.name.size();
      const double argument = Primary();
      if (!ok_) return kNaN;
      if (function->periodic) reading_.angles.push_back(argument);
      if (AtEdge(function->edge, argument)) reading_.smooth = false;
      const double value = Defined(function->apply(argument));
      return function->reciprocal ? Over(1.0, value) : value;
    }
    const char letter = Take();
    if (letter == 'x') return Operand(x_);
    if (letter == 'e') return Operand(std::numbers::e);
    return Operand(ConstantValue(letter));
  }

  // Digits with an optional point, or a point with digits; then optionally
  // 'E', an optional sign and digits. A lower-case 'e' is Euler's number,
  // never an exponent marker, so '2e' is a number followed by a letter.
  double Number() {
    const std::size_t start = position_;
    std::size_t digits = 0;
    while (IsDigit(Peek())) {
      Take();
      ++digits;
    }
    if (Peek() == '.') {
      Take();
      while (IsDigit(Peek())) {
        Take();
        ++digits;
      }
    }
    if (digits == 0) return Fail();
    std::string number(text_.substr(start, position_ - start));
    if (Peek() == 'E') {
      std::size_t look = position_ + 1;
      if (look < text_.size() && (text_[look] == '+' || text_[look] == '-')) ++look;
      if (look < text_.size() && IsDigit(text_[look])) {
        number += 'e';
        number += text_.substr(position_ + 1, look - position_ - 1);
        position_ = look;
        while (IsDigit(Peek())) number += Take();
      }
    }
    if (number.front() == '.') number.insert(number.begin(), '0');
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return Fail();
    return Operand(value);
  }

  std::string_view text_;
  double x_;
  Grouping grouping_;
  Infinities infinities_;
  double perturbation_;
  std::uint64_t pattern_;
  std::uint64_t steps_ = 0;
  std::size_t position_ = 0;
  bool ok_ = true;
  Reading reading_;
};

}  // namespace

double ConstantValue(char letter) {
  switch (letter) {
    case 'a':
      return 1.3;
    case 'b':
      return 0.7;
    case 'c':
      return 2.1;
    case 'k':
      return 0.45;
    case 'n':
      return 2.5;
    case 'x':
    case 'e':
      return kNaN;
    default:
      break;
  }
  if (letter < 'a' || letter > 'z') return kNaN;
  return 0.55 + 0.05 * (letter - 'a');
}

Reading Read(std::string_view text, double x, Grouping grouping, Infinities infinities) {
  return Parser(text, x, grouping, infinities).Run();
}

double Evaluate(std::string_view text, double x) { return Read(text, x).value; }

double EvaluatePerturbed(std::string_view text, double x, double relative, std::uint64_t pattern) {
  return Parser(text, x, Grouping::kPeople, Infinities::kUndefined, relative, pattern).Run().value;
}

}  // namespace numeric_check
