#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A test-only evaluator of expression texts in x, used to check derivatives
// numerically. It reads a text as a person reads it: '+' '-' '*' '/' group
// from the left, '^' groups from the right and binds tighter than a sign
// ('-x^2' is -(x^2), 'x^-2' is x^(-2)), and a function name applies to the
// primary that follows it ('sinx^2' is (sin x)^2, 'lnlnx' is ln(ln(x))).
// Numbers may carry an exponent part after a capital 'E' ('2.5E-3'); 'e'
// alone is Euler's number, and every other lower-case letter besides x is a
// fixed constant (see ConstantValue).
namespace numeric_check {

// How chains of '*' and '/' group. People read 'a/b/c' as (a/b)/c; the
// engine splits a term at its first '*' and then a factor at its first '/',
// which makes it a/(b/c). Texts whose value does not depend on the choice
// read the same to both.
enum class Grouping { kPeople, kEngine };

// What a step does that leaves the normal floating-point numbers (1/0,
// cosh(1000), e^-736, (e^-736)^1.5).
// kUndefined: the text has no value there, nor has anything built on it.
// kCarried: IEEE arithmetic carries the infinity, the subnormal or the
// zero on (x/inf is 0), and only a final value that is not finite counts
// as undefined.
enum class Infinities { kUndefined, kCarried };

struct Reading {
  bool wellFormed = false;  // false: the text is not an expression at all
  double value = 0.0;       // NaN when malformed or undefined at x
  // False when some step was taken exactly where it has no derivative
  // although it has a value: sqrt(0), abs(0), arcsin(1), arccosh(1),
  // arcsec(-1), 0^0.5 and the like.
  bool smooth = true;
  // The largest magnitude of any value met on the way.
  double largest = 0.0;
  // The arguments of sin, cos, tan, cotan, sec and cosec, in the order in
  // which they were taken: how fast the text turns at x.
  std::vector<double> angles;
};

[[nodiscard]] Reading Read(std::string_view text, double x, Grouping grouping = Grouping::kPeople,
                           Infinities infinities = Infinities::kUndefined);

// The value at x; NaN when the text is malformed or undefined there. A
// text is undefined wherever any step of it has no finite value.
[[nodiscard]] double Evaluate(std::string_view text, double x);

// The value at x with the result of every step (not x, the letters and the
// numbers themselves) moved by `relative`, up or down by a scrambled
// sequence of signs that `pattern` selects: how much the text amplifies the
// rounding of its steps there. 1-1/e^u for a tiny u turns a relative 1E-12
// into about 1E-12/u.
[[nodiscard]] double EvaluatePerturbed(std::string_view text, double x, double relative,
                                       std::uint64_t pattern = 0);

// The value given to a constant letter; NaN for x, e and anything that is
// not a lower-case letter.
[[nodiscard]] double ConstantValue(char letter);

}  // namespace numeric_check
