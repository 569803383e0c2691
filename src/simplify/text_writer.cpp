#include "text_writer.h"

#include <string>

namespace derive::simplify {

namespace {

bool HoldsFraction(Lay e) {
  if (e->shape == Shape::kFraction) return true;
  if (e->shape != Shape::kProduct) return false;
  for (const Lay part : e->parts) {
    if (part->shape == Shape::kFraction) return true;
  }
  return false;
}

// The syntax's own parentheses around the parts of a fraction: derive reads
// a/b/c as a/(b/c) and people as (a/b)/c, so a numerator that holds a
// quotient is enclosed as well as one that is a sum.
bool EnclosedAbove(Lay e) {
  return (e->shape == Shape::kSum && e->parts.size() > 1) || HoldsFraction(e);
}
bool EnclosedBelow(Lay e) {
  return e->shape == Shape::kSum || e->shape == Shape::kProduct || e->shape == Shape::kFraction;
}
bool EnclosedExponent(Lay e) { return !IsAtom(e); }

void WriteTo(Lay e, std::string& out);

void EnclosedTo(Lay e, std::string& out) {
  out += '(';
  WriteTo(e, out);
  out += ')';
}

void PartTo(Lay e, bool enclosed, std::string& out) {
  if (enclosed) {
    EnclosedTo(e, out);
  } else {
    WriteTo(e, out);
  }
}

void WriteTo(Lay e, std::string& out) {
  switch (e->shape) {
    case Shape::kNumber:
    case Shape::kSymbol:
      out += e->text;
      return;
    case Shape::kFunction:
      out += e->text;
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kRoot:
      out += NameOf(FunctionId::kSqrt);
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kAbsolute:
      out += NameOf(FunctionId::kAbs);
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kGroup:
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kPower:
      WriteTo(e->parts[0], out);
      out += '^';
      PartTo(e->parts[1], EnclosedExponent(e->parts[1]), out);
      return;
    case Shape::kFraction:
      PartTo(e->parts[0], EnclosedAbove(e->parts[0]), out);
      out += '/';
      PartTo(e->parts[1], EnclosedBelow(e->parts[1]), out);
      return;
    case Shape::kProduct:
      for (std::size_t i = 0; i < e->parts.size(); ++i) {
        if (i > 0) out += '*';
        WriteTo(e->parts[i], out);
      }
      return;
    case Shape::kSum:
      for (std::size_t i = 0; i < e->parts.size(); ++i) {
        if (e->minus[i]) {
          out += '-';
        } else if (i > 0) {
          out += '+';
        }
        WriteTo(e->parts[i], out);
      }
      return;
  }
}

// As WriteTo would write it, character for character: the two must agree.
std::size_t PartLength(Lay e, bool enclosed) { return TextLengthOf(e) + (enclosed ? 2 : 0); }

std::size_t UnkeptLength(Lay e) {
  switch (e->shape) {
    case Shape::kNumber:
    case Shape::kSymbol:
      return e->text.size();
    case Shape::kFunction:
      return e->text.size() + PartLength(e->parts.front(), true);
    case Shape::kRoot:
      return NameOf(FunctionId::kSqrt).size() + PartLength(e->parts.front(), true);
    case Shape::kAbsolute:
      return NameOf(FunctionId::kAbs).size() + PartLength(e->parts.front(), true);
    case Shape::kGroup:
      return PartLength(e->parts.front(), true);
    case Shape::kPower:
      return TextLengthOf(e->parts[0]) + 1 + PartLength(e->parts[1], EnclosedExponent(e->parts[1]));
    case Shape::kFraction:
      return PartLength(e->parts[0], EnclosedAbove(e->parts[0])) + 1 +
             PartLength(e->parts[1], EnclosedBelow(e->parts[1]));
    case Shape::kProduct: {
      std::size_t length = e->parts.size() - 1;
      for (const Lay part : e->parts) length += TextLengthOf(part);
      return length;
    }
    case Shape::kSum: {
      std::size_t length = 0;
      for (std::size_t i = 0; i < e->parts.size(); ++i) {
        length += TextLengthOf(e->parts[i]) + (e->minus[i] || i > 0 ? 1 : 0);
      }
      return length;
    }
  }
  return 0;
}

}  // namespace

// Numbers and names are measured each time: the shared ones are read by
// threads at once, and never written to.
std::size_t TextLengthOf(Lay e) {
  if (e->shape == Shape::kNumber || e->shape == Shape::kSymbol) return e->text.size();
  if (e->length == 0) e->length = UnkeptLength(e);
  return e->length;
}

std::string TextOf(Lay e) {
  std::string text;
  text.reserve(TextLengthOf(e));
  WriteTo(e, text);
  return text;
}

}  // namespace derive::simplify
