#include "text_writer.h"

#include <string>

namespace derive::simplify {

namespace {

void WriteTo(Arena& arena, Lay e, std::string& out);

void EnclosedTo(Arena& arena, Lay e, std::string& out) {
  out += '(';
  WriteTo(arena, e, out);
  out += ')';
}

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

void PartTo(Arena& arena, Lay e, bool enclosed, std::string& out) {
  if (enclosed) {
    EnclosedTo(arena, e, out);
  } else {
    WriteTo(arena, e, out);
  }
}

void UnkeptTo(Arena& arena, Lay e, std::string& out) {
  switch (e->shape) {
    case Shape::kNumber:
    case Shape::kSymbol:
      out += e->text;
      return;
    case Shape::kFunction:
      out += e->text;
      EnclosedTo(arena, e->parts.front(), out);
      return;
    case Shape::kRoot:
      out += NameOf(FunctionId::kSqrt);
      EnclosedTo(arena, e->parts.front(), out);
      return;
    case Shape::kAbsolute:
      out += NameOf(FunctionId::kAbs);
      EnclosedTo(arena, e->parts.front(), out);
      return;
    case Shape::kGroup:
      EnclosedTo(arena, e->parts.front(), out);
      return;
    case Shape::kPower:
      WriteTo(arena, e->parts[0], out);
      out += '^';
      PartTo(arena, e->parts[1], !IsAtom(e->parts[1]), out);
      return;
    case Shape::kFraction:
      PartTo(arena, e->parts[0], EnclosedAbove(e->parts[0]), out);
      out += '/';
      PartTo(arena, e->parts[1], EnclosedBelow(e->parts[1]), out);
      return;
    case Shape::kProduct:
      for (std::size_t i = 0; i < e->parts.size(); ++i) {
        if (i > 0) out += '*';
        WriteTo(arena, e->parts[i], out);
      }
      return;
    case Shape::kSum:
      for (std::size_t i = 0; i < e->parts.size(); ++i) {
        if (e->minus[i]) {
          out += '-';
        } else if (i > 0) {
          out += '+';
        }
        WriteTo(arena, e->parts[i], out);
      }
      return;
  }
}

// Numbers and names are written each time; the rest once, and kept.
void WriteTo(Arena& arena, Lay e, std::string& out) {
  if (e->shape == Shape::kNumber || e->shape == Shape::kSymbol) {
    out += e->text;
    return;
  }
  if (e->written.data() != nullptr) {
    out += e->written;
    return;
  }
  const std::size_t start = out.size();
  UnkeptTo(arena, e, out);
  const std::size_t length = out.size() - start;
  char* kept = static_cast<char*>(arena.Allocate(length));
  out.copy(kept, length, start);
  e->written = std::string_view(kept, length);
}

}  // namespace

std::size_t MeasuredLength(Arena& arena, Lay e, std::string& scratch) {
  if (e->written.data() != nullptr) return e->written.size();
  scratch.clear();
  UnkeptTo(arena, e, scratch);
  return scratch.size();
}

std::string_view TextOf(Arena& arena, Lay e) {
  if (e->shape == Shape::kNumber || e->shape == Shape::kSymbol) return e->text;
  if (e->written.data() == nullptr) {
    std::string text;
    WriteTo(arena, e, text);
  }
  return e->written;
}

}  // namespace derive::simplify
