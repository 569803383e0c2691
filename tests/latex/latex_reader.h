#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

// A test-only reader of the LaTeX that derive writes, giving its value at a
// real x as a person reads the typeset formula, not as the writer meant it.
// Spaces mean nothing, as in TeX: '2 2^{x}' is 22^x. A product binds
// tighter than '+' and '-', and a sign is read as unary only at the start
// of an expression, a group, an exponent or a fraction's part: in
// 'x -\sin x' the minus subtracts. What follows is read, and everything
// else makes the text unreadable:
//
//   numbers     digits with an optional '.digits' ('.5' is not read)
//   letters     x; e, Euler's number; a lower-case letter, the constant of
//               numeric_check::ConstantValue; a capital, an unknown constant
//   \mathrm{ab} an unknown constant with a longer name
//   products    side by side, or with \cdot
//   \frac{a}{b} \sqrt{a} \left(a\right) \left|a\right|
//   powers      base^{a} on a number, a letter, \mathrm{..}, a \left..\right
//               group, \sqrt{..} or a function's \left(..\right) argument
//   functions   \sin \cos \tan \cot \sec \csc \sinh \cosh \tanh \coth
//               \arcsin \arccos \arctan \ln, and \operatorname{} of sech,
//               cosech, arccotan, arcsec, arccosec, arcsinh, arccosh,
//               arctanh, arccotanh, arcsech and arccosech; the argument is a
//               \left(..\right) group right after the name (and a power then
//               is the application's), or one bare number, letter or
//               \mathrm{..} with its power if any ('\sin x^{2}' is sin(x^2));
//               \sin^{2} x is (sin x)^2
//
// Unreadable as well, because people could take them two ways: a sign right
// after a sign or after \cdot ('x --1', '2 \cdot -x'); a power of a
// fraction or a second power ('\frac{1}{x}^{2}', 'x^{2}^{3}'); a power of a
// function written before the argument as well as after it; a signed power
// before the argument ('\sin^{-1} x' is the inverse sine to many readers);
// and a number beside a fraction of numbers ('2 \frac{1}{2}', a mixed number
// to many readers).
namespace latex_check {

struct LatexReading {
  bool readable = false;  // false: not a formula of the subset
  bool unknown = false;   // readable, but it names a constant with no value
  // NaN when unreadable or unknown, and where any step of it has no finite
  // value: a negative base to a non-whole power, ln of a non-positive
  // number, a division by zero, an overflow.
  double value = std::numeric_limits<double>::quiet_NaN();
  std::size_t position = 0;  // unreadable: the byte at which reading stopped
  std::string_view fault;    // unreadable: why, in a few words
};

[[nodiscard]] LatexReading ReadLatexAt(std::string_view latex, double x);

}  // namespace latex_check
