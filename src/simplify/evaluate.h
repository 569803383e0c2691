#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "expression.h"

namespace derive::simplify {

// The value of an expression at a real x, in double precision.
struct Value {
  enum class Kind : unsigned char {
    kNumber,
    kUndefined,  // some step has no finite real value there (ln(0), 1/0, sqrt(-1))
    kUnknown,    // a constant that has no value at the point, or a text that cannot be read
    kOverflow,   // a real value too large for a double; `number` is its sign, +-1
  };
  Kind kind = Kind::kNumber;
  double number = 0.0;
};

// A value as derive prints it: twelve significant digits (the last few of
// a double are rounding, and 0 has no sign), or "undefined" where it has no
// real value, "overflow" where it is too large for a double, "unknown"
// where a letter has no value.
void AppendValueText(const Value& value, std::string& out);

// Where an expression is evaluated: the value of x, and of any other
// constant that has been given one (e always has its own). Names are kept
// as views: their texts must outlive the point.
class Point {
 public:
  Point() = default;
  explicit Point(double x) { (void)Set("x", x); }

  // Gives `name` a value, in place of the one it had; false for e, whose
  // value is fixed, or when no more names fit.
  [[nodiscard]] bool Set(std::string_view name, double value);
  [[nodiscard]] std::optional<double> ValueOf(std::string_view name) const;

 private:
  struct Named {
    std::string_view name;
    double value = 0.0;
  };
  // Every letter, both cases, and pi.
  static constexpr std::size_t kMostNames = 53;
  std::array<Named, kMostNames> named_{};
  std::size_t count_ = 0;
};

[[nodiscard]] Value Evaluate(const Expr& e, const Point& point);
[[nodiscard]] Value Evaluate(const Expr& e, double x);

}  // namespace derive::simplify
