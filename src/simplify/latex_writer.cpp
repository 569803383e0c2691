/*
 * Turns a layout tree into LaTeX by walking it recursively and appending to one string. LatexTo
 * picks a writer by shape, and the writers call it back for their parts. Brackets around sums and
 * the like already stand in the tree as groups; what is decided here is whether a function's
 * argument needs brackets and where a product needs a dot. Both depend on the neighbouring factor,
 * so ProductTo looks one factor ahead and passes the answer down as the flag bare.
 */
#include "latex_writer.h"

#include <string_view>

#include "catalog/characters.h"
#include "catalog/functions.h"

namespace derive::simplify {

namespace {

// A function's LaTeX form from the catalog: a command, or its name as an
// operator.
void NameTo(std::string_view name, std::string& out) {
  if (const catalog::Function* function = catalog::FunctionNamed(name)) {
    out += function->latex;
    return;
  }
  out += "\\operatorname{";
  out += name;
  out += '}';
}

void LatexTo(Lay e, std::string& out);

// "0.5" for ".5", "5" for "5.", and 2.5 \cdot 10^{-3} for "2.5E-3".
void NumberTo(std::string_view text, std::string& out) {
  // Without an E, find gives npos and substr takes the whole text as the mantissa. The text must
  // not be empty, nor begin or end with the E, as front and back are read unchecked.
  const std::size_t e = text.find('E');
  std::string_view mantissa = text.substr(0, e);
  if (mantissa.back() == '.') mantissa.remove_suffix(1);
  if (mantissa.front() == '.') out += '0';
  out += mantissa;
  if (e == std::string_view::npos) return;
  std::string_view exponent = text.substr(e + 1);
  const bool negative = exponent.front() == '-';
  // Either sign is taken off but only a minus is written again, and the loop below leaves at least
  // one digit: 1E+05 becomes 1 \cdot 10^{5}.
  if (IsSign(exponent.front())) exponent.remove_prefix(1);
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  out += " \\cdot 10^{";
  if (negative) out += '-';
  out += exponent;
  out += '}';
}

// Exactly what SymbolTo writes for the name pi. TypesetPi searches for it, so the two must change
// together.
constexpr std::string_view kUprightPi = "\\mathrm{pi}";

void SymbolTo(std::string_view name, std::string& out) {
  if (name.size() == 1) {
    out += name;
    return;
  }
  out += "\\mathrm{";
  out += name;
  out += '}';
}

// One letter, one name or one number: what a function may take without
// brackets.
bool IsToken(Lay e) {
  if (e->shape == Shape::kSymbol) return true;
  // A number with an E is written as a product with a power of ten, so it needs brackets.
  return e->shape == Shape::kNumber && e->text.find('E') == std::string_view::npos;
}

bool IsWholeNumber(std::string_view text) {
  // Digits alone, with no sign, point or E, so ApplicationTo can write the text straight into the
  // exponent. It also keeps out \sin^{-1}, which would read as the inverse function.
  return !text.empty() && text != "0" &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A function's power on its name: \sin^{2} x.
bool IsPowerOfFunction(Lay e) {
  if (e->shape != Shape::kPower || e->parts[0]->shape != Shape::kFunction) return false;
  const Lay exponent = e->parts[1];
  return exponent->shape == Shape::kNumber && IsWholeNumber(exponent->text);
}

bool IsApplication(Lay e) { return e->shape == Shape::kFunction || IsPowerOfFunction(e); }

// The flag is only a permission: an argument that is no token, such as x+1, gets its brackets all
// the same.
void ArgumentTo(Lay argument, bool bare, std::string& out) {
  if (bare && IsToken(argument)) {
    out += ' ';
    LatexTo(argument, out);
    return;
  }
  out += "\\left(";
  LatexTo(argument, out);
  out += "\\right)";
}

// A function, or a function's power, with its argument bare where that
// may stand.
void ApplicationTo(Lay e, bool bare, std::string& out) {
  if (e->shape == Shape::kFunction) {
    NameTo(e->text, out);
    ArgumentTo(e->parts.front(), bare, out);
    return;
  }
  // Here e is a power whose base holds both the name and the argument; the exponent is written
  // between the two.
  const Lay function = e->parts[0];
  NameTo(function->text, out);
  out += "^{";
  out += e->parts[1]->text;
  out += '}';
  ArgumentTo(function->parts.front(), bare, out);
}

// Follows the leftmost part down, as a power begins with its base and a product with its first
// factor: 2^{x} begins with a digit. A group begins with a bracket and a fraction with a command,
// so both give false.
bool StartsWithDigit(Lay e) {
  switch (e->shape) {
    case Shape::kNumber:
      return true;
    case Shape::kPower:
      return StartsWithDigit(e->parts[0]);
    case Shape::kProduct:
      return StartsWithDigit(e->parts.front());
    default:
      return false;
  }
}

// The flag must be the one e is written with, as a bracketed argument ends in a bracket. A number
// with an E ends in a brace, and a product ends as its last factor does, which ProductTo writes
// bare.
bool EndsWithDigit(Lay e, bool bare) {
  if (e->shape == Shape::kNumber) return e->text.find('E') == std::string_view::npos;
  if (IsApplication(e)) {
    const Lay argument = e->shape == Shape::kFunction ? e->parts.front() : e->parts[0]->parts[0];
    return bare && argument->shape == Shape::kNumber;
  }
  if (e->shape == Shape::kProduct) return EndsWithDigit(e->parts.back(), true);
  return false;
}

// Factors side by side: a digit after a factor would join its number (2 2^x
// reads as 22^x), and a fraction after a number would read as a mixed one.
void ProductTo(Lay e, std::string& out) {
  const auto parts = e->parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Lay next = i + 1 < parts.size() ? parts[i + 1] : nullptr;
    // An argument may stand bare where the next factor cannot be taken for part of it: at the end,
    // before another function, or before a digit, which brings a dot. So sin(x)*cos(x) gives \sin
    // x \cos x, while sin(x)*y keeps its brackets.
    const bool bare = next == nullptr || IsApplication(next) || StartsWithDigit(next);
    if (IsApplication(parts[i])) {
      ApplicationTo(parts[i], bare, out);
    } else {
      LatexTo(parts[i], out);
    }
    if (next == nullptr) break;
    const bool dot =
        StartsWithDigit(next) || (next->shape == Shape::kFraction && EndsWithDigit(parts[i], bare));
    out += dot ? " \\cdot " : " ";
  }
}

void SumTo(Lay e, std::string& out) {
  for (std::size_t i = 0; i < e->parts.size(); ++i) {
    // The signs run parallel to the parts, one for each term. Terms x and y with signs true and
    // false give -x + y.
    if (e->minus[i]) {
      out += i == 0 ? "-" : " - ";
    } else if (i > 0) {
      out += " + ";
    }
    LatexTo(e->parts[i], out);
  }
}

void PowerTo(Lay e, std::string& out) {
  if (IsPowerOfFunction(e)) {
    ApplicationTo(e, true, out);
    return;
  }
  const Lay base = e->parts[0];
  // The exponent is no plain whole number here, so it follows the argument, which must then be
  // bracketed: \sin x^{y} would read as the sine of x^y.
  if (base->shape == Shape::kFunction) {
    ApplicationTo(base, false, out);
  } else {
    LatexTo(base, out);
  }
  out += "^{";
  LatexTo(e->parts[1], out);
  out += '}';
}

void EnclosedTo(std::string_view open, Lay e, std::string_view close, std::string& out) {
  out += open;
  LatexTo(e, out);
  out += close;
}

// There is no default case: a shape added without one would write nothing.
void LatexTo(Lay e, std::string& out) {
  switch (e->shape) {
    case Shape::kNumber:
      NumberTo(e->text, out);
      return;
    case Shape::kSymbol:
      SymbolTo(e->text, out);
      return;
    case Shape::kFunction:
      ApplicationTo(e, true, out);
      return;
    case Shape::kRoot:
      EnclosedTo("\\sqrt{", e->parts.front(), "}", out);
      return;
    case Shape::kAbsolute:
      EnclosedTo("\\left|", e->parts.front(), "\\right|", out);
      return;
    case Shape::kGroup:
      EnclosedTo("\\left(", e->parts.front(), "\\right)", out);
      return;
    case Shape::kPower:
      PowerTo(e, out);
      return;
    case Shape::kFraction:
      // The closing text of the numerator also opens the denominator.
      EnclosedTo("\\frac{", e->parts[0], "}{", out);
      LatexTo(e->parts[1], out);
      out += '}';
      return;
    case Shape::kProduct:
      ProductTo(e, out);
      return;
    case Shape::kSum:
      SumTo(e, out);
      return;
  }
}

}  // namespace

std::string LatexOf(Lay e) {
  std::string latex;
  LatexTo(e, latex);
  return latex;
}

// A separate pass over finished text, as LatexOf leaves pi upright. The search resumes just after
// each replacement, and the braces keep \pi from running into a letter that follows.
void TypesetPi(std::string& latex) {
  static constexpr std::string_view kLetter = "{\\pi}";
  for (std::size_t at = latex.find(kUprightPi); at != std::string::npos;
       at = latex.find(kUprightPi, at + kLetter.size())) {
    latex.replace(at, kUprightPi.size(), kLetter);
  }
}

}  // namespace derive::simplify
