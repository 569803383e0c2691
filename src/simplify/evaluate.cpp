#include "evaluate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string_view>

#include "catalog/functions.h"
#include "chars/real_chars.h"
#include "wide_rational.h"

namespace derive::simplify {

namespace {

// The steps are worked out in double. Where that leaves no finite value,
// they are worked out again in long double, whose range (to about 1e4932 on
// x86-64) holds what a double's would pass on the way: x^2/x at 1e200,
// 1/x^2 at 1e-200, where a double would make the one infinite and the
// other 1/0. Only the value itself must fit a double.
template <typename Real>
constexpr Real kInfinity = std::numeric_limits<Real>::infinity();

template <typename Real>
struct Step {
  Value::Kind kind = Value::Kind::kNumber;
  Real number = 0;
};

template <typename Real>
constexpr Step<Real> kUndefined{Value::Kind::kUndefined, 0};
template <typename Real>
constexpr Step<Real> kUnknown{Value::Kind::kUnknown, 0};

// A step too large for the type it is worked in is out of range, and so is
// every step after it, since nothing tells what it would have been
// (x/sqrt(x^2) is 1, where infinities would make it x*0).
template <typename Real>
constexpr Step<Real> kOverflow{Value::Kind::kNumber, kInfinity<Real>};

// A step's value: NaN where it has no real value.
template <typename Real>
Step<Real> Of(Real number) {
  return std::isnan(number) ? kUndefined<Real> : Step<Real>{Value::Kind::kNumber, number};
}

template <typename Real>
bool IsOverflow(const Step<Real>& step) {
  return step.kind == Value::Kind::kNumber && std::isinf(step.number);
}

// A function's value, from the catalog: the reader takes a node's name
// from it.
template <typename Real>
Step<Real> Apply(std::string_view name, Real u) {
  const catalog::Function* function = catalog::FunctionNamed(name);
  if (function == nullptr) return kUndefined<Real>;
  return Of(function->value.In<Real>()(u));
}

// b^p for real numbers: a negative base only to a whole power, 0 only to
// one that is not negative (0^-1 is the pole of 1/x).
template <typename Real>
Step<Real> Power(Real base, Real exponent) {
  if (base < 0 && exponent != std::floor(exponent)) return kUndefined<Real>;
  if (base == 0 && exponent < 0) return kUndefined<Real>;
  if (std::isinf(base) || std::isinf(exponent)) return kOverflow<Real>;
  return Of(std::pow(base, exponent));
}

// Whether a number written past the range of a type is too large for it
// (else too small): its decimal exponent tells.
bool TooLarge(std::string_view text) {
  const std::size_t mark = text.find('E');
  const std::string_view digits = text.substr(0, mark);
  long exponent = 0;
  if (mark != std::string_view::npos) {
    std::string_view written = text.substr(mark + 1);
    const bool negative = written.starts_with('-');
    if (negative || written.starts_with('+')) written.remove_prefix(1);
    // Past a hundred thousand the size of the exponent no longer matters.
    for (const char digit : written) exponent = std::min(exponent * 10 + (digit - '0'), 100000L);
    if (negative) exponent = -exponent;
  }
  // The place of the first digit that is not 0, counted from the point.
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::size_t first = digits.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;
  const long place =
      first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  return place + exponent >= 0;
}

// A number's value from its decimal text, rounded once.
template <typename Real>
Step<Real> FromText(std::string_view text) {
  Real number = 0;
  const auto [end, error] = chars::FromChars(text.data(), text.data() + text.size(), number);
  if (end != text.data() + text.size()) return kUnknown<Real>;
  if (error == std::errc()) return Of(number);
  if (error == std::errc::result_out_of_range) {
    return Of(TooLarge(text) ? kInfinity<Real> : Real{0});
  }
  return kUnknown<Real>;
}

// A number past 64 bits: from the text it was read from, or its digits,
// as a number too large for 64 bits was before there were big ones; a
// fraction made on the way from its parts scaled by their powers of 2.
template <typename Real>
Step<Real> BigNumberValue(const Expr& e) {
  if (!e->name.empty()) return FromText<Real>(e->name);
  const Rational& number = e->number;
  if (number.IsInteger()) {
    const Step<Real> magnitude = FromText<Real>(number.PartText(Rational::Part::kNumerator));
    return number.IsNegative() ? Step<Real>{magnitude.kind, -magnitude.number} : magnitude;
  }
  const wide::Scaled scaled = wide::ScaledValue(number);
  const auto exponent =
      static_cast<int>(std::clamp<std::int64_t>(scaled.exponent, -100000, 100000));
  return Of(std::ldexp(static_cast<Real>(scaled.mantissa), exponent));
}

template <typename Real>
Step<Real> EvaluateIn(const Expr& e, const Point& point) {
  switch (e->kind) {
    case Kind::kNumber:
      if (!e->number.IsSmall()) return BigNumberValue<Real>(e);
      return Of(static_cast<Real>(e->number.Numerator()) /
                static_cast<Real>(e->number.Denominator()));
    case Kind::kSymbol: {
      if (e->name == "e") return Of(std::numbers::e_v<Real>);
      if (const std::optional<double> given = point.ValueOf(e->name)) {
        return Of(static_cast<Real>(*given));
      }
      // a number too large for any Rational, kept as written
      return FromText<Real>(e->name);
    }
    case Kind::kSum:
    case Kind::kProduct: {
      const bool sum = e->kind == Kind::kSum;
      Real total = sum ? 0 : 1;
      bool unknown = false;
      bool overflow = false;
      for (const Expr& operand : e->operands) {
        const Step<Real> v = EvaluateIn<Real>(operand, point);
        if (v.kind == Value::Kind::kUndefined) return kUndefined<Real>;
        if (v.kind == Value::Kind::kUnknown) unknown = true;
        if (IsOverflow(v)) overflow = true;
        total = sum ? total + v.number : total * v.number;
      }
      if (unknown) return kUnknown<Real>;
      return overflow ? kOverflow<Real> : Of(total);
    }
    case Kind::kPower: {
      const Step<Real> base = EvaluateIn<Real>(e->operands[0], point);
      const Step<Real> exponent = EvaluateIn<Real>(e->operands[1], point);
      if (base.kind == Value::Kind::kUndefined || exponent.kind == Value::Kind::kUndefined) {
        return kUndefined<Real>;
      }
      if (base.kind == Value::Kind::kUnknown || exponent.kind == Value::Kind::kUnknown) {
        return kUnknown<Real>;
      }
      return Power(base.number, exponent.number);
    }
    case Kind::kFunction: {
      const Step<Real> argument = EvaluateIn<Real>(e->operands[0], point);
      if (argument.kind != Value::Kind::kNumber || IsOverflow(argument)) return argument;
      return Apply(e->name, argument.number);
    }
  }
  return kUndefined<Real>;
}

}  // namespace

bool Point::Set(std::string_view name, double value) {
  if (name == "e") return false;
  for (std::size_t i = 0; i < count_; ++i) {
    if (named_[i].name == name) {
      named_[i].value = value;
      return true;
    }
  }
  if (count_ == named_.size()) return false;
  named_[count_++] = {name, value};
  return true;
}

std::optional<double> Point::ValueOf(std::string_view name) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (named_[i].name == name) return named_[i].value;
  }
  return std::nullopt;
}

Value Evaluate(const Expr& e, double x) { return Evaluate(e, Point(x)); }

// A value that exists but is too large for a double is an overflow, with
// its sign.
Value Evaluate(const Expr& e, const Point& point) {
  const Step<double> quick = EvaluateIn<double>(e, point);
  if (quick.kind == Value::Kind::kUnknown) return {quick.kind, 0.0};
  if (quick.kind == Value::Kind::kNumber && std::isfinite(quick.number)) {
    return {quick.kind, quick.number};
  }
  const Step<long double> wide = EvaluateIn<long double>(e, point);
  if (wide.kind != Value::Kind::kNumber) return {wide.kind, 0.0};
  if (std::fabs(wide.number) > std::numeric_limits<double>::max()) {
    return {Value::Kind::kOverflow, std::signbit(wide.number) ? -1.0 : 1.0};
  }
  return {Value::Kind::kNumber, static_cast<double>(wide.number)};
}

void AppendValueText(const Value& value, std::string& out) {
  switch (value.kind) {
    case Value::Kind::kUndefined:
      out += "undefined";
      return;
    case Value::Kind::kUnknown:
      out += "unknown";
      return;
    case Value::Kind::kOverflow:
      out += "overflow";
      return;
    case Value::Kind::kNumber:
      break;
  }
  char buffer[32];
  const double number = value.number == 0.0 ? 0.0 : value.number;
  const int length = std::snprintf(buffer, sizeof buffer, "%.12g", number);
  out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace derive::simplify
