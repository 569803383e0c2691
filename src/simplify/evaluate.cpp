/*
 * Evaluates an expression tree at one real x by recursion, operands before the node that holds
 * them. Computed numbers pass through one check that turns NaN and infinity into undefined, so the
 * arithmetic itself needs no error paths. A constant without a value makes what holds it unknown,
 * but undefined wins where both occur among the operands. Functions are found by name in a table
 * and report a point outside their domain as NaN.
 */
#include "evaluate.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "rules/function_table.h"

namespace derive::simplify {

namespace {

constexpr Value kUndefined{Value::Kind::kUndefined, 0.0};
constexpr Value kUnknown{Value::Kind::kUnknown, 0.0};

// Overflow ends here too: a result beyond the range of double is infinite, hence undefined.
Value Of(double number) {
  return std::isfinite(number) ? Value{Value::Kind::kNumber, number} : kUndefined;
}

// At u = 0 this gives an infinity, which Of turns into undefined: cotan(0) needs no test of its
// own.
double Reciprocal(double u) { return 1.0 / u; }
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The functions on real numbers, one for each of the engine's; NaN outside
// their domains.
struct RealFunction {
  std::string_view name;
  double (*apply)(double);
};

// An entry beyond kFunctionCount does not compile, but a missing one would leave an empty name
// with a null pointer. arccotan is taken as pi/2 - arctan(u), which runs between 0 and pi without
// a jump at 0: at -1 it is 3*pi/4.
constexpr std::array<RealFunction, kFunctionCount> kRealFunctions = {{
    {"sin", [](double u) { return std::sin(u); }},
    {"cos", [](double u) { return std::cos(u); }},
    {"tan", [](double u) { return std::tan(u); }},
    {"cotan", [](double u) { return Reciprocal(std::tan(u)); }},
    {"sec", [](double u) { return Reciprocal(std::cos(u)); }},
    {"cosec", [](double u) { return Reciprocal(std::sin(u)); }},
    {"sinh", [](double u) { return std::sinh(u); }},
    {"cosh", [](double u) { return std::cosh(u); }},
    {"tanh", [](double u) { return std::tanh(u); }},
    {"cotanh", [](double u) { return Reciprocal(std::tanh(u)); }},
    {"sech", [](double u) { return Reciprocal(std::cosh(u)); }},
    {"cosech", [](double u) { return Reciprocal(std::sinh(u)); }},
    {"arcsin", [](double u) { return std::asin(u); }},
    {"arccos", [](double u) { return std::acos(u); }},
    {"arctan", [](double u) { return std::atan(u); }},
    {"arccotan", [](double u) { return std::numbers::pi / 2.0 - std::atan(u); }},
    {"arcsec", [](double u) { return std::acos(Reciprocal(u)); }},
    {"arccosec", [](double u) { return std::asin(Reciprocal(u)); }},
    {"arcsinh", [](double u) { return std::asinh(u); }},
    {"arccosh", [](double u) { return std::acosh(u); }},
    {"arctanh", [](double u) { return std::atanh(u); }},
    {"arccotanh", [](double u) { return std::atanh(Reciprocal(u)); }},
    {"arcsech", [](double u) { return std::acosh(Reciprocal(u)); }},
    {"arccosech", [](double u) { return std::asinh(Reciprocal(u)); }},
    {"sqrt", [](double u) { return u >= 0.0 ? std::sqrt(u) : kNaN; }},
    {"abs", [](double u) { return std::fabs(u); }},
    {"ln", [](double u) { return u > 0.0 ? std::log(u) : kNaN; }},
}};

double Apply(std::string_view name, double u) {
  for (const RealFunction& function : kRealFunctions) {
    if (function.name == name) return function.apply(u);
  }
  // A name not in the table thus ends as undefined, not as unknown.
  return kNaN;
}

// b^p for real numbers: a negative base only to a whole power.
double Power(double base, double exponent) {
  // (-2)^3 goes on to pow and gives -8, while (-8)^(1/3) is NaN: the exponent arrives as a rounded
  // double, so an odd root cannot be told apart.
  if (base < 0.0 && exponent != std::floor(exponent)) {
    return kNaN;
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
      // The whole text must be read as a number: a name that merely starts with digits stays a
      // constant.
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
        // Undefined ends the loop at once, while unknown is only noted, so that a later operand
        // can still make the result undefined: a + ln(0) is undefined.
        if (v.kind == Value::Kind::kUndefined) return kUndefined;
        if (v.kind == Value::Kind::kUnknown) unknown = true;
        total = sum ? total + v.number : total * v.number;
      }
      // With an unknown operand the total means nothing, as its placeholder 0.0 went in; even 0*a
      // is unknown.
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
      // Undefined and unknown arguments pass up unchanged.
      if (argument.kind != Value::Kind::kNumber) return argument;
      return Of(Apply(e->name, argument.number));
    }
  }
  return kUndefined;
}

}  // namespace derive::simplify
