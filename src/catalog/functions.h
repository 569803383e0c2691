#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>
#include <type_traits>

// Everything the program knows of each function, one row a function: the
// engine compiles its templates, the simplifier reads, values and writes it
// by it, the tests and the documentation are checked against it.
namespace derive::catalog {

// The functions the simplifier rewrites by identities of their own: |u|^2
// as u^2, sqrt(u) as u^(1/2), ln(u^n) and e^ln(u), cosh and sinh from e^u,
// the products of sines, cosines, tangents and cotangents of one argument, and
// the sines, cosines and tangents of their inverses.
// Every other function is kOther.
enum class FunctionId : std::uint8_t {
  kOther,
  kAbs,
  kSqrt,
  kLn,
  kSinh,
  kCosh,
  kTanh,
  kSin,
  kCos,
  kTan,
  kArcsin,
  kArccos,
  kArctan,
  kArcsinh,
  kArctanh,
  kCotan,
  kCotanh,
};

template <typename Real>
inline constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();

// 1/u: u = 0 is a pole, with no real value, where 1/tiny is only large.
template <typename Real>
Real Reciprocal(Real u) {
  return u == 0 ? kNaN<Real> : 1 / u;
}

// A function's real value, NaN outside its domain and at its poles, in
// double and in long double (where the simplifier's evaluator retries what
// overflows a double). Both are made from one generic lambda.
struct RealValue {
  double (*inDouble)(double) = nullptr;
  long double (*inLongDouble)(long double) = nullptr;

  template <typename Of>
  static constexpr RealValue From(Of /*value*/) {
    return {[](double u) { return Of{}(u); }, [](long double u) { return Of{}(u); }};
  }
  template <typename Real>
  [[nodiscard]] constexpr auto In() const {
    if constexpr (std::is_same_v<Real, double>) {
      return inDouble;
    } else {
      return inLongDouble;
    }
  }
};

// One function. In the templates {A} is the argument as written
// (parentheses included), {D} its derivative and {S} the argument without
// enclosing parentheses, wrapped again when it holds a top-level operator.
struct Function {
  std::string_view name;
  // The names the common notation also writes it by ("asin" for arcsin),
  // separated by spaces; the engine knows only `name`.
  std::string_view aliases = {};
  std::string_view whenDerivativeIsOne;  // the derivative when D is "1", left out
  std::string_view otherwise;            // the derivative for any other D
  // Whether S keeps the argument's enclosing parentheses.
  bool keepsArgumentParens = false;
  RealValue value;
  // What LaTeX writes before the argument: a command, or the name as an
  // operator; abs and sqrt are laid out as bars and a root, which open so.
  std::string_view latex;
  std::string_view domain;  // where the value is real, for the reader
  // The derivative as the README's table writes it, u being the argument.
  std::string_view documented;
  FunctionId id = FunctionId::kOther;
};

// In the order names are tried: longer names before the shorter names they
// extend, so that 'sinh' is not read as 'sin' applied to 'h...'.
inline constexpr std::array kFunctions = std::to_array<Function>({
    {.name = "arccosech",
     .aliases = "acsch",
     .whenDerivativeIsOne = "-1/(abs{A}*sqrt({S}^2+1))",
     .otherwise = "-{D}/(abs{A}*sqrt({S}^2+1))",
     .value = RealValue::From([](auto u) { return std::asinh(Reciprocal(u)); }),
     .latex = "\\operatorname{arccosech}",
     .domain = "u != 0",
     .documented = "−u' / (|u| √(u²+1))"},
    {.name = "arccotanh",
     .aliases = "acoth",
     .whenDerivativeIsOne = "-1/({S}^2-1)",
     .otherwise = "-{D}/({S}^2-1)",
     .keepsArgumentParens = true,
     .value = RealValue::From(
         [](auto u) { return std::fabs(u) == 1 ? kNaN<decltype(u)> : std::atanh(Reciprocal(u)); }),
     .latex = "\\operatorname{arccotanh}",
     .domain = "|u| > 1",
     .documented = "−u' / (u²−1)"},
    {.name = "arccosec",
     .aliases = "acsc",
     .whenDerivativeIsOne = "-1/(abs{A}*sqrt({S}^2-1))",
     .otherwise = "-{D}/(abs{A}*sqrt({S}^2-1))",
     .value = RealValue::From([](auto u) { return std::asin(Reciprocal(u)); }),
     .latex = "\\operatorname{arccosec}",
     .domain = "|u| >= 1",
     .documented = "−u' / (|u| √(u²−1))"},
    {.name = "arccotan",
     .aliases = "acot",
     .whenDerivativeIsOne = "-1/(1+{S}^2)",
     .otherwise = "-{D}/(1+{S}^2)",
     // pi/2 - atan(u): the branch that is continuous at 0.
     .value =
         RealValue::From([](auto u) { return std::numbers::pi_v<decltype(u)> / 2 - std::atan(u); }),
     .latex = "\\operatorname{arccotan}",
     .domain = "all u",
     .documented = "−u' / (1+u²)"},
    {.name = "arcsinh",
     .aliases = "asinh",
     .whenDerivativeIsOne = "1/(sqrt({S}^2+1))",
     .otherwise = "{D}/(sqrt({S}^2+1))",
     .value = RealValue::From([](auto u) { return std::asinh(u); }),
     .latex = "\\operatorname{arcsinh}",
     .domain = "all u",
     .documented = "u' / √(u²+1)",
     .id = FunctionId::kArcsinh},
    {.name = "arccosh",
     .aliases = "acosh",
     .whenDerivativeIsOne = "1/(sqrt({S}^2-1))",
     .otherwise = "{D}/(sqrt({S}^2-1))",
     .value = RealValue::From([](auto u) { return std::acosh(u); }),
     .latex = "\\operatorname{arccosh}",
     .domain = "u >= 1",
     .documented = "u' / √(u²−1)"},
    {.name = "arctanh",
     .aliases = "atanh",
     .whenDerivativeIsOne = "1/(1-{S}^2)",
     .otherwise = "{D}/(1-{S}^2)",
     .value = RealValue::From(
         [](auto u) { return std::fabs(u) == 1 ? kNaN<decltype(u)> : std::atanh(u); }),
     .latex = "\\operatorname{arctanh}",
     .domain = "|u| < 1",
     .documented = "u' / (1−u²)",
     .id = FunctionId::kArctanh},
    {.name = "arcsech",
     .aliases = "asech",
     .whenDerivativeIsOne = "-1/(abs{A}*sqrt(1-{S}^2))",
     .otherwise = "-{D}/(abs{A}*sqrt(1-{S}^2))",
     .value = RealValue::From([](auto u) { return std::acosh(Reciprocal(u)); }),
     .latex = "\\operatorname{arcsech}",
     .domain = "0 < u <= 1",
     .documented = "−u' / (|u| √(1−u²))"},
    {.name = "arctan",
     .aliases = "atan",
     .whenDerivativeIsOne = "1/(1+{S}^2)",
     .otherwise = "{D}/(1+{S}^2)",
     .value = RealValue::From([](auto u) { return std::atan(u); }),
     .latex = "\\arctan",
     .domain = "all u",
     .documented = "u' / (1+u²)",
     .id = FunctionId::kArctan},
    {.name = "arcsin",
     .aliases = "asin",
     .whenDerivativeIsOne = "1/(sqrt(1-{S}^2))",
     .otherwise = "{D}/(sqrt(1-{S}^2))",
     .value = RealValue::From([](auto u) { return std::asin(u); }),
     .latex = "\\arcsin",
     .domain = "|u| <= 1",
     .documented = "u' / √(1−u²)",
     .id = FunctionId::kArcsin},
    {.name = "arccos",
     .aliases = "acos",
     .whenDerivativeIsOne = "-1/(sqrt(1-{S}^2))",
     .otherwise = "-{D}/(sqrt(1-{S}^2))",
     .value = RealValue::From([](auto u) { return std::acos(u); }),
     .latex = "\\arccos",
     .domain = "|u| <= 1",
     .documented = "−u' / √(1−u²)",
     .id = FunctionId::kArccos},
    {.name = "arcsec",
     .aliases = "asec",
     .whenDerivativeIsOne = "1/(abs{A}*sqrt({S}^2-1))",
     .otherwise = "{D}/(abs{A}*sqrt({S}^2-1))",
     .value = RealValue::From([](auto u) { return std::acos(Reciprocal(u)); }),
     .latex = "\\operatorname{arcsec}",
     .domain = "|u| >= 1",
     .documented = "u' / (|u| √(u²−1))"},
    {.name = "cosech",
     .aliases = "csch",
     .whenDerivativeIsOne = "-4*cosh{A}/((2*sinh{A})^2)",
     .otherwise = "-4*cosh{A}*{D}/((2*sinh{A})^2)",
     .value = RealValue::From([](auto u) { return Reciprocal(std::sinh(u)); }),
     .latex = "\\operatorname{cosech}",
     .domain = "u != 0",
     .documented = "−4 cosh u · u' / (2 sinh u)²"},
    {.name = "cotanh",
     .aliases = "coth",
     .whenDerivativeIsOne = "-4/((e^{S}-e^(-{S}))^2)",
     .otherwise = "-4*{D}/((e^{S}-e^(-{S}))^2)",
     .value = RealValue::From([](auto u) { return Reciprocal(std::tanh(u)); }),
     .latex = "\\coth",
     .domain = "u != 0",
     .documented = "−4u' / (eᵘ−e⁻ᵘ)²",
     .id = FunctionId::kCotanh},
    {.name = "cotan",
     .aliases = "cot",
     .whenDerivativeIsOne = "-1/(sin{A}^2)",
     .otherwise = "-{D}/(sin{A}^2)",
     .value = RealValue::From([](auto u) { return Reciprocal(std::tan(u)); }),
     .latex = "\\cot",
     .domain = "sin u != 0",
     .documented = "−u' / sin²u",
     .id = FunctionId::kCotan},
    {.name = "cosec",
     .aliases = "csc",
     .whenDerivativeIsOne = "-cosec{A}*cotan{A}",
     .otherwise = "-cosec{A}*cotan{A}*{D}",
     .value = RealValue::From([](auto u) { return Reciprocal(std::sin(u)); }),
     .latex = "\\csc",
     .domain = "sin u != 0",
     .documented = "−cosec u · cotan u · u'"},
    {.name = "sinh",
     .whenDerivativeIsOne = "cosh{A}",
     .otherwise = "cosh{A}*{D}",
     .value = RealValue::From([](auto u) { return std::sinh(u); }),
     .latex = "\\sinh",
     .domain = "all u",
     .documented = "cosh u · u'",
     .id = FunctionId::kSinh},
    {.name = "cosh",
     .whenDerivativeIsOne = "sinh{A}",
     .otherwise = "sinh{A}*{D}",
     .value = RealValue::From([](auto u) { return std::cosh(u); }),
     .latex = "\\cosh",
     .domain = "all u",
     .documented = "sinh u · u'",
     .id = FunctionId::kCosh},
    {.name = "tanh",
     .whenDerivativeIsOne = "1/(cosh{A}^2)",
     .otherwise = "{D}/(cosh{A}^2)",
     .value = RealValue::From([](auto u) { return std::tanh(u); }),
     .latex = "\\tanh",
     .domain = "all u",
     .documented = "u' / cosh²u",
     .id = FunctionId::kTanh},
    {.name = "sech",
     .whenDerivativeIsOne = "(-2*(e^{S}-e^(-1*{S})))/((e^{S}+e^(-1*{S}))^2)",
     .otherwise = "{D}*(-2*(e^{S}-e^(-1*{S})))/((e^{S}+e^(-1*{S}))^2)",
     .value = RealValue::From([](auto u) { return Reciprocal(std::cosh(u)); }),
     .latex = "\\operatorname{sech}",
     .domain = "all u",
     .documented = "−2u'(eᵘ−e⁻ᵘ) / (eᵘ+e⁻ᵘ)²"},
    {.name = "sqrt",
     .whenDerivativeIsOne = "1/(2*sqrt{A})",
     .otherwise = "{D}/(2*sqrt{A})",
     .value = RealValue::From([](auto u) { return u >= 0 ? std::sqrt(u) : kNaN<decltype(u)>; }),
     .latex = "\\sqrt",
     .domain = "u >= 0",
     .documented = "u' / (2√u)",
     .id = FunctionId::kSqrt},
    {.name = "sec",
     .whenDerivativeIsOne = "sec{A}*tan{A}",
     .otherwise = "(sec{A}*tan{A})*{D}",
     .value = RealValue::From([](auto u) { return Reciprocal(std::cos(u)); }),
     .latex = "\\sec",
     .domain = "cos u != 0",
     .documented = "sec u · tan u · u'"},
    {.name = "abs",
     .whenDerivativeIsOne = "abs{A}/{S}",
     .otherwise = "{D}*abs{A}/{S}",
     .value = RealValue::From([](auto u) { return std::fabs(u); }),
     .latex = "\\left|",
     .domain = "all u",
     .documented = "u' · |u| / u",
     .id = FunctionId::kAbs},
    {.name = "sin",
     .whenDerivativeIsOne = "cos{A}",
     .otherwise = "cos{A}*{D}",
     .value = RealValue::From([](auto u) { return std::sin(u); }),
     .latex = "\\sin",
     .domain = "all u",
     .documented = "cos u · u'",
     .id = FunctionId::kSin},
    {.name = "cos",
     .whenDerivativeIsOne = "-sin{A}",
     .otherwise = "-sin{A}*{D}",
     .value = RealValue::From([](auto u) { return std::cos(u); }),
     .latex = "\\cos",
     .domain = "all u",
     .documented = "−sin u · u'",
     .id = FunctionId::kCos},
    {.name = "tan",
     .whenDerivativeIsOne = "1/(cos{A}^2)",
     .otherwise = "{D}/(cos{A}^2)",
     .value = RealValue::From([](auto u) { return std::tan(u); }),
     .latex = "\\tan",
     .domain = "cos u != 0",
     .documented = "u' / cos²u",
     .id = FunctionId::kTan},
    {.name = "ln",
     .aliases = "log",
     .whenDerivativeIsOne = "1/{S}",
     .otherwise = "(1/{S})*{D}",
     .value = RealValue::From([](auto u) { return u > 0 ? std::log(u) : kNaN<decltype(u)>; }),
     .latex = "\\ln",
     .domain = "u > 0",
     .documented = "u' / u",
     .id = FunctionId::kLn},
});

inline constexpr std::size_t kFunctionCount = kFunctions.size();

namespace detail {
// Not constexpr: a name that a longer name after it extends, or an id
// that no row or two rows carry, fails to compile here.
inline void LongerNameMustComeBeforeTheNameItExtends() {}
inline void NoCatalogRowHasThisId() {}
inline void TwoCatalogRowsHaveThisId() {}

consteval bool LongerNamesComeFirst() {
  for (std::size_t later = 0; later < kFunctionCount; ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (kFunctions[later].name.starts_with(kFunctions[earlier].name)) {
        LongerNameMustComeBeforeTheNameItExtends();
      }
    }
  }
  return true;
}

consteval std::size_t RowOf(FunctionId id) {
  std::size_t found = kFunctionCount;
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (kFunctions[i].id != id) continue;
    if (found != kFunctionCount) TwoCatalogRowsHaveThisId();
    found = i;
  }
  if (found == kFunctionCount) NoCatalogRowHasThisId();
  return found;
}
}  // namespace detail

static_assert(detail::LongerNamesComeFirst(),
              "catalog: a longer name must come before a name it extends");

// The name of the function with a named id, known when compiling.
consteval std::string_view NameOf(FunctionId id) { return kFunctions[detail::RowOf(id)].name; }

static_assert(!NameOf(FunctionId::kAbs).empty() && !NameOf(FunctionId::kSqrt).empty() &&
                  !NameOf(FunctionId::kLn).empty() && !NameOf(FunctionId::kSinh).empty() &&
                  !NameOf(FunctionId::kCosh).empty() && !NameOf(FunctionId::kTanh).empty() &&
                  !NameOf(FunctionId::kSin).empty() && !NameOf(FunctionId::kCos).empty() &&
                  !NameOf(FunctionId::kTan).empty() && !NameOf(FunctionId::kArcsin).empty() &&
                  !NameOf(FunctionId::kArccos).empty() && !NameOf(FunctionId::kArctan).empty() &&
                  !NameOf(FunctionId::kArcsinh).empty() && !NameOf(FunctionId::kArctanh).empty() &&
                  !NameOf(FunctionId::kCotan).empty() && !NameOf(FunctionId::kCotanh).empty(),
              "catalog: each named id belongs to exactly one row");

// The row of a function named in full, or null: for the writers and
// evaluators, which meet names the reader took from this table.
[[nodiscard]] constexpr const Function* FunctionNamed(std::string_view name) {
  for (const Function& function : kFunctions) {
    if (function.name == name) return &function;
  }
  return nullptr;
}

}  // namespace derive::catalog
