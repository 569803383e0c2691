#include "text_writer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

// Where the text goes: a buffer of the measured length, written in place
// without the checks and calls of appending to a string. A write past its
// end is dropped, so that a measure that fell short cannot overrun it.
class Cursor {
 public:
  Cursor(char* at, char* end) : at_(at), end_(end) {}
  void Put(char c) {
    if (at_ != end_) *at_++ = c;
  }
  // Names and numbers are short: up to eight characters are copied in
  // two loads that may overlap, with no call.
  void Put(std::string_view text) {
    const std::size_t size = text.size();
    if (size > static_cast<std::size_t>(end_ - at_)) return;
    if (size >= 4 && size <= 8) {
      CopyOverlapping<std::uint32_t>(text.data(), size);
    } else if (size >= 2 && size < 4) {
      CopyOverlapping<std::uint16_t>(text.data(), size);
    } else if (size == 1) {
      *at_ = text.front();
    } else {
      std::memcpy(at_, text.data(), size);
    }
    at_ += size;
  }

 private:
  // The first and the last sizeof(Word) characters, which cover them all.
  template <typename Word>
  void CopyOverlapping(const char* from, std::size_t size) {
    Word head = 0;
    Word tail = 0;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + size - sizeof(Word), sizeof(Word));
    std::memcpy(at_, &head, sizeof(Word));
    std::memcpy(at_ + size - sizeof(Word), &tail, sizeof(Word));
  }

  char* at_;
  char* end_;
};

void WriteTo(Lay e, Cursor& out);

void EnclosedTo(Lay e, Cursor& out) {
  out.Put('(');
  WriteTo(e, out);
  out.Put(')');
}

void PartTo(Lay e, bool enclosed, Cursor& out) {
  if (enclosed) {
    EnclosedTo(e, out);
  } else {
    WriteTo(e, out);
  }
}

void WriteTo(Lay e, Cursor& out) {
  switch (e->shape) {
    case Shape::kNumber:
    case Shape::kSymbol:
      out.Put(e->text);
      return;
    case Shape::kFunction:
      out.Put(e->text);
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kRoot:
      out.Put(NameOf(FunctionId::kSqrt));
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kAbsolute:
      out.Put(NameOf(FunctionId::kAbs));
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kGroup:
      EnclosedTo(e->parts.front(), out);
      return;
    case Shape::kPower:
      WriteTo(e->parts[0], out);
      out.Put('^');
      PartTo(e->parts[1], EnclosedExponent(e->parts[1]), out);
      return;
    case Shape::kFraction:
      PartTo(e->parts[0], EnclosedAbove(e->parts[0]), out);
      out.Put('/');
      PartTo(e->parts[1], EnclosedBelow(e->parts[1]), out);
      return;
    case Shape::kProduct:
      for (std::size_t i = 0; i < e->parts.size(); ++i) {
        if (i > 0) out.Put('*');
        WriteTo(e->parts[i], out);
      }
      return;
    case Shape::kSum:
      for (std::size_t i = 0; i < e->parts.size(); ++i) {
        if (e->minus[i]) {
          out.Put('-');
        } else if (i > 0) {
          out.Put('+');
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
  AppendTextOf(e, text);
  return text;
}

void AppendTextOf(Lay e, std::string& text) {
  const std::size_t start = text.size();
  text.resize(start + TextLengthOf(e));
  Cursor cursor(text.data() + start, text.data() + text.size());
  WriteTo(e, cursor);
}

}  // namespace derive::simplify
