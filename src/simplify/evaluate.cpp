#include "evaluate.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

namespace derive::simplify {

namespace {

constexpr Value kUndefined{Value::Kind::kUndefined, 0.0};
constexpr Value kUnknown{Value::Kind::kUnknown, 0.0};

Value Of(double number) {
  return std::isfinite(number) ? Value{Value::Kind::kNumber, number} : kUndefined;
}

// The 27 functions on real numbers; NaN outside their domains.
double Apply(std::string_view name, double u) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (name == "sin") return std::sin(u);
  if (name == "cos") return std::cos(u);
  if (name == "tan") return std::tan(u);
  if (name == "cotan") return 1.0 / std::tan(u);
  if (name == "sec") return 1.0 / std::cos(u);
  if (name == "cosec") return 1.0 / std::sin(u);
  if (name == "sinh") return std::sinh(u);
  if (name == "cosh") return std::cosh(u);
  if (name == "tanh") return std::tanh(u);
  if (name == "cotanh") return 1.0 / std::tanh(u);
  if (name == "sech") return 1.0 / std::cosh(u);
  if (name == "cosech") return 1.0 / std::sinh(u);
  if (name == "arcsin") return std::asin(u);
  if (name == "arccos") return std::acos(u);
  if (name == "arctan") return std::atan(u);
  if (name == "arccotan") return std::numbers::pi / 2.0 - std::atan(u);
  if (name == "arcsec") return std::acos(1.0 / u);
  if (name == "arccosec") return std::asin(1.0 / u);
  if (name == "arcsinh") return std::asinh(u);
  if (name == "arccosh") return std::acosh(u);
  if (name == "arctanh") return std::atanh(u);
  if (name == "arccotanh") return std::atanh(1.0 / u);
  if (name == "arcsech") return std::acosh(1.0 / u);
  if (name == "arccosech") return std::asinh(1.0 / u);
  if (name == "sqrt") return u >= 0.0 ? std::sqrt(u) : kNaN;
  if (name == "abs") return std::fabs(u);
  if (name == "ln") return u > 0.0 ? std::log(u) : kNaN;
  return kNaN;
}

// b^p for real numbers: a negative base only to a whole power.
double Power(double base, double exponent) {
  if (base < 0.0 && exponent != std::floor(exponent)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::pow(base, exponent);
}

}  // namespace

Value Evaluate(const Expr& e, double x) {
  switch (e->kind) {
    case Kind::kNumber:
      return Of(static_cast<double>(e->number.Numerator()) /
                static_cast<double>(e->number.Denominator()));
    case Kind::kSymbol: {
      if (e->name == "x") return Of(x);
      if (e->name == "e") return Of(std::numbers::e);
      // a number too large for a Rational, kept as written
      double number = 0.0;
      const std::string_view text = e->name;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (error == std::errc() && end == text.data() + text.size()) return Of(number);
      return kUnknown;
    }
    case Kind::kSum:
    case Kind::kProduct: {
      const bool sum = e->kind == Kind::kSum;
      double total = sum ? 0.0 : 1.0;
      bool unknown = false;
      for (const Expr& operand : e->operands) {
        const Value v = Evaluate(operand, x);
        if (v.kind == Value::Kind::kUndefined) return kUndefined;
        if (v.kind == Value::Kind::kUnknown) unknown = true;
        total = sum ? total + v.number : total * v.number;
      }
      return unknown ? kUnknown : Of(total);
    }
    case Kind::kPower: {
      const Value base = Evaluate(e->operands[0], x);
      const Value exponent = Evaluate(e->operands[1], x);
      if (base.kind == Value::Kind::kUndefined || exponent.kind == Value::Kind::kUndefined) {
        return kUndefined;
      }
      if (base.kind == Value::Kind::kUnknown || exponent.kind == Value::Kind::kUnknown) {
        return kUnknown;
      }
      return Of(Power(base.number, exponent.number));
    }
    case Kind::kFunction: {
      const Value argument = Evaluate(e->operands[0], x);
      if (argument.kind != Value::Kind::kNumber) return argument;
      return Of(Apply(e->name, argument.number));
    }
  }
  return kUndefined;
}

}  // namespace derive::simplify
