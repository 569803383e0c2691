// The translation never changes what an expression means: random
// expressions are written in the common notation by a writer that knows
// their value, and the translation must have that value at every point, as
// derive reads it and as people read it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/functions.h"
#include "notation/common_notation.h"
#include "notation/known_names.h"
#include "simplify.h"

namespace derive::notation {
namespace {

// How tightly a written piece holds together, loosest first: a piece
// below what its place needs is put in parentheses.
enum class Binding { kSum, kProduct, kFactor, kPower, kPrimary };

struct Written {
  std::string text;
  std::function<double(double)> value;
  Binding binding = Binding::kPrimary;
};

// Pieces put together; GCC 12 warns of an overlap it imagines in
// "(" + text + ")".
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (const std::string_view piece : pieces) joined += piece;
  return joined;
}

// b^p, where C's pow would make NaN^0 and 1^NaN 1: what is undefined
// stays so.
double Power(double base, double exponent) {
  if (std::isnan(base) || std::isnan(exponent)) return std::nan("");
  return std::pow(base, exponent);
}

class CommonWriter {
 public:
  explicit CommonWriter(unsigned seed) : random_(seed) {}

  Written Expression(int depth) {
    if (depth <= 0) return Leaf();
    switch (Pick(9)) {
      case 0:
        return Sum(depth);
      case 1:
      case 2:
        return Product(depth);
      case 3:
        return Quotient(depth);
      case 4:
        return Negation(depth);
      case 5:
        return Power(depth);
      case 6:
        return Application(depth);
      case 7:
        return Bars(depth);
      default:
        return Leaf();
    }
  }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  bool Chance() { return Pick(2) == 0; }

  // Parentheses where a piece binds less tightly than its place needs, and
  // now and then where it does not.
  Written At(Binding needed, Written piece) {
    if (piece.binding >= needed && Pick(8) != 0) return piece;
    return {Joined({"(", piece.text, ")"}), std::move(piece.value), Binding::kPrimary};
  }

  std::string Spaced(std::string_view op) {
    return Pick(4) == 0 ? Joined({" ", op, " "}) : std::string(op);
  }

  Written Leaf() {
    struct Constant {
      const char* text;
      double value;
    };
    static const std::vector<Constant> kConstants = {
        {"2", 2.0},   {"3", 3.0},       {"0.5", 0.5},           {".5", 0.5},
        {"1.5", 1.5}, {"2.5E-1", 0.25}, {"e", std::numbers::e}, {"pi", std::numbers::pi},
    };
    if (Pick(3) != 0) return {"x", [](double x) { return x; }};
    const Constant& constant = kConstants[static_cast<std::size_t>(Pick(8))];
    const double value = constant.value;
    return {constant.text, [value](double) { return value; }};
  }

  Written Sum(int depth) {
    Written left = At(Binding::kSum, Expression(depth - 1));
    Written right = At(Binding::kProduct, Expression(depth - 1));
    const bool minus = Chance();
    auto value = [l = left.value, r = right.value, minus](double x) {
      return minus ? l(x) - r(x) : l(x) + r(x);
    };
    return {Joined({left.text, Spaced(minus ? "-" : "+"), right.text}), value, Binding::kSum};
  }

  // Written with '*' or, before a letter or a '(', often with nothing.
  Written Product(int depth) {
    Written left = At(Binding::kProduct, Expression(depth - 1));
    Written right = At(Binding::kFactor, Expression(depth - 1));
    const char first = right.text.front();
    const bool implicitAllowed = (first >= 'a' && first <= 'z') || first == '(';
    const std::string op = implicitAllowed && Chance() ? (Chance() ? "" : " ") : Spaced("*");
    auto value = [l = left.value, r = right.value](double x) { return l(x) * r(x); };
    return {Joined({left.text, op, right.text}), value, Binding::kProduct};
  }

  Written Quotient(int depth) {
    Written left = At(Binding::kProduct, Expression(depth - 1));
    Written right = At(Binding::kFactor, Expression(depth - 1));
    auto value = [l = left.value, r = right.value](double x) { return l(x) / r(x); };
    return {Joined({left.text, Spaced("/"), right.text}), value, Binding::kProduct};
  }

  Written Negation(int depth) {
    Written operand = At(Binding::kFactor, Expression(depth - 1));
    auto value = [v = operand.value](double x) { return -v(x); };
    return {Joined({"-", operand.text}), value, Binding::kFactor};
  }

  Written Power(int depth) {
    Written base = At(Binding::kPrimary, Expression(depth - 1));
    Written exponent = At(Binding::kFactor, Expression(depth - 2));
    auto value = [b = base.value, p = exponent.value](double x) {
      return notation::Power(b(x), p(x));
    };
    return {Joined({base.text, Chance() ? "^" : "**", exponent.text}), value, Binding::kPower};
  }

  // A function by any name the notation knows for it, exp, or a function
  // to a power written before its argument (sin^2(x)).
  Written Application(int depth) {
    Written argument = Expression(depth - 1);
    const KnownName& known = kKnownNames[static_cast<std::size_t>(Pick(kKnownNames.size()))];
    if (known.meaning == Meaning::kPi) return Leaf();
    const bool exponential = known.meaning == Meaning::kExponential;
    const auto apply =
        exponential ? [](double u) { return std::exp(u); } : known.function->value.inDouble;
    const int power = Pick(3) == 0 ? 2 + Pick(2) : 1;
    const std::string exponent = power > 1 ? Joined({"^", std::to_string(power)}) : "";
    auto value = [a = argument.value, apply, power](double x) {
      return notation::Power(apply(a(x)), power);
    };
    return {Joined({known.typed, exponent, "(", argument.text, ")"}), value, Binding::kPrimary};
  }

  Written Bars(int depth) {
    Written inner = Expression(depth - 1);
    auto value = [v = inner.value](double x) { return std::fabs(v(x)); };
    return {Joined({"|", inner.text, "|"}), value, Binding::kPrimary};
  }

  std::mt19937 random_;
};

// The translation with pi as a number, since derive has no value for it.
std::string WithPiAsNumber(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "pi") == 0) {
      out += "(3.141592653589793)";
      ++at;
      continue;
    }
    out += text[at];
  }
  return out;
}

bool Agree(double expected, simplify::Value got) {
  if (got.kind != simplify::Value::Kind::kNumber) return false;
  return std::fabs(got.number - expected) <= 1e-7 * std::fmax(1.0, std::fabs(expected));
}

TEST(TranslationValue, IsTheValueOfWhatWasTyped) {
  CommonWriter writer(20260101);
  int compared = 0;
  for (int sample = 0; sample < 600; ++sample) {
    const Written written = writer.Expression(1 + sample % 4);
    const Translation translation = FromCommon(written.text);
    ASSERT_TRUE(translation.Ok()) << written.text << ": "
                                  << (translation.error ? translation.error->message : "too long");
    const std::string text = WithPiAsNumber(translation.text);
    for (const double x : {0.3, 0.77, 1.6, 2.45}) {
      const double expected = written.value(x);
      if (!std::isfinite(expected) || std::fabs(expected) > 1e6) continue;
      ++compared;
      for (const simplify::Reading reading :
           {simplify::Reading::kInput, simplify::Reading::kDerivative}) {
        EXPECT_TRUE(Agree(expected, simplify::ValueAt(text, reading, x)))
            << written.text << " -> " << translation.text << " at x = " << x << ": expected "
            << expected << ", got " << simplify::ValueAt(text, reading, x).number;
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace derive::notation
