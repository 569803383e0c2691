/*
 * Builds layouts from the inside out, settling brackets and signs as each piece is made, so that a
 * writer can follow the tree without working out precedence again. LayPower and LayProduct put
 * groups around parts that would be misread, LayFraction takes them off, and LaySum gathers
 * leading minus signs into its own list of signs. A layout is not changed by these functions:
 * taking a sign off makes new nodes in the arena and leaves the old ones, which may be shared, as
 * they were.
 */
#include "layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <new>
#include <string>

#include "catalog/characters.h"
#include "small_vector.h"

namespace derive::simplify {

namespace {

// A layout with its parts and signs in one piece of the arena, right after it.
Lay Make(Arena& arena, Shape shape, std::string_view text, std::span<const Lay> parts,
         std::span<const bool> minus = {}) {
  // Lets the array of parts start right after the Layout without padding. The signs come last
  // because a bool can stand at any address.
  static_assert(sizeof(Layout) % alignof(Lay) == 0 && alignof(Layout) <= Arena::kAlign);
  auto* place = static_cast<std::byte*>(
      arena.Allocate(sizeof(Layout) + parts.size_bytes() + minus.size_bytes()));
  auto* copiedParts = reinterpret_cast<Lay*>(place + sizeof(Layout));
  std::copy(parts.begin(), parts.end(), copiedParts);
  auto* copiedMinus = reinterpret_cast<bool*>(copiedParts + parts.size());
  std::copy(minus.begin(), minus.end(), copiedMinus);
  // Parts and signs now point at the arena's copies, so callers may pass local arrays. The text is
  // only a view and must outlive the layout.
  return new (place) Layout{.shape = shape,
                            .text = text,
                            .parts = {copiedParts, parts.size()},
                            .minus = {copiedMinus, minus.size()},
                            .length = 0};
}

Lay MakeOne(Arena& arena, Shape shape, Lay part, std::string_view text = {}) {
  return Make(arena, shape, text, {&part, 1});
}

Lay Group(Arena& arena, Lay e) { return MakeOne(arena, Shape::kGroup, e); }

bool IsSum(Lay e) { return e->shape == Shape::kSum; }

// A sum of one subtracted term: -u.
bool IsNegative(Lay e) { return IsSum(e) && e->parts.size() == 1 && e->minus.front(); }

// When negative is false, rest is the layout that was asked about, unchanged.
struct Signed {
  bool negative;
  Lay rest;
};

// The sign a layout begins with, taken off: -u is u, (-u)*v is u*v, and
// (-u)/v is u/v. Only what a sign in front of the whole could mean.
bool BeginsWithSign(Lay e) {
  while (e->shape == Shape::kProduct || e->shape == Shape::kFraction) e = e->parts.front();
  // The walk goes through products and fractions only, so a minus inside a group or a power's base
  // is not found.
  return IsNegative(e);
}

// Recurses down the same path as BeginsWithSign and rebuilds each product or fraction on the way
// back. For ((-u)*v)/w the numerator gives u*v, and the result is true with (u*v)/w.
Signed TakeLeadingSign(Arena& arena, Lay e) {
  if (!BeginsWithSign(e)) return {false, e};
  if (IsNegative(e)) return {true, e->parts.front()};
  if (e->shape == Shape::kProduct) {
    const Signed first = TakeLeadingSign(arena, e->parts.front());
    if (!first.negative) return {false, e};
    SmallVector<Lay, 8> parts(arena, e->parts);
    parts.front() = first.rest;
    return {true, LayProduct(arena, parts)};
  }
  if (e->shape == Shape::kFraction) {
    const Signed above = TakeLeadingSign(arena, e->parts[0]);
    if (!above.negative) return {false, e};
    return {true, LayFraction(arena, above.rest, e->parts[1])};
  }
  return {false, e};
}

}  // namespace

Lay LayNumber(Arena& arena, std::string_view text) { return Make(arena, Shape::kNumber, text, {}); }

namespace {

constexpr std::string_view kDigits = "0123456789";

constexpr std::array<Layout, 10> DigitsMade() {
  std::array<Layout, 10> made{};
  for (std::size_t i = 0; i < made.size(); ++i) made[i].text = kDigits.substr(i, 1);
  return made;
}

// The one-digit numbers, the commonest, made once: a number's layout is
// never written to, so threads may share them.
constinit const std::array<Layout, 10> kDigitLayouts = DigitsMade();

}  // namespace

// A negative value keeps its minus inside the number's text, where BeginsWithSign does not see it.
Lay LayWhole(Arena& arena, std::int64_t value) {
  if (value >= 0 && value < 10) return &kDigitLayouts[static_cast<std::size_t>(value)];
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room. The digits are then copied to the arena, as this array ends with the call.
  std::array<char, 24> digits{};
  const std::to_chars_result end = std::to_chars(digits.begin(), digits.end(), value);
  const auto length = static_cast<std::size_t>(end.ptr - digits.data());
  char* kept = static_cast<char*>(arena.Allocate(length));
  std::memcpy(kept, digits.data(), length);
  return LayNumber(arena, {kept, length});
}

Lay LayBigPart(Arena& arena, const Rational& number, Rational::Part part) {
  // The string ends with this call and the layout holds only a view, hence the copy in the arena.
  const std::string digits = number.PartText(part);
  char* kept = static_cast<char*>(arena.Allocate(digits.size()));
  std::copy(digits.begin(), digits.end(), kept);
  return LayNumber(arena, {kept, digits.size()});
}

Lay LaySymbol(Arena& arena, std::string_view name) { return Make(arena, Shape::kSymbol, name, {}); }

Lay LayFunction(Arena& arena, std::string_view name, Lay argument) {
  return MakeOne(arena, Shape::kFunction, argument, name);
}

Lay LayRoot(Arena& arena, Lay radicand) { return MakeOne(arena, Shape::kRoot, radicand); }

// Absolute values and roots get shapes of their own, which are drawn around the argument; other
// functions keep their name.
Lay LayApplication(Arena& arena, std::string_view name, Lay argument) {
  if (NameIs(name, NameOf(FunctionId::kAbs))) return LayAbsolute(arena, argument);
  if (NameIs(name, NameOf(FunctionId::kSqrt))) return LayRoot(arena, argument);
  return LayFunction(arena, name, argument);
}

Lay LayName(Arena& arena, std::string_view name) {
  // A symbol's name can be a number too large for a Rational, told by its first character; the
  // name must not be empty.
  if (IsDigit(name.front()) || name.front() == '.') return LayNumber(arena, name);
  return LaySymbol(arena, name);
}

Lay LayAbsolute(Arena& arena, Lay argument) { return MakeOne(arena, Shape::kAbsolute, argument); }

// Whether e can carry an exponent without brackets. Sums, products, fractions and powers cannot:
// x^2 raised to 3 has to be (x^2)^3.
bool IsAtom(Lay e) {
  switch (e->shape) {
    case Shape::kSymbol:
    case Shape::kFunction:
    case Shape::kRoot:
    case Shape::kAbsolute:
    case Shape::kGroup:
      return true;
    case Shape::kNumber:
      // 2.5E-3^x would read as 2.5*10^(-3^x).
      return e->text.find('E') == std::string_view::npos;
    default:
      return false;
  }
}

Lay LayPower(Arena& arena, Lay base, Lay exponent) {
  const std::array<Lay, 2> parts{IsAtom(base) ? base : Group(arena, base), exponent};
  return Make(arena, Shape::kPower, {}, parts);
}

Lay LayFraction(Arena& arena, Lay numerator, Lay denominator) {
  // The fraction bar already holds each side together, so one outer group is dropped: (a+b)/(c+d)
  // needs no brackets. This can also bring a leading minus into reach of BeginsWithSign.
  const auto bare = [](Lay e) { return e->shape == Shape::kGroup ? e->parts.front() : e; };
  const std::array<Lay, 2> parts{bare(numerator), bare(denominator)};
  return Make(arena, Shape::kFraction, {}, parts);
}

Lay LayProduct(Arena& arena, std::span<const Lay> parts) {
  // A single part is no product and comes back as it is, even a sum, without brackets.
  if (parts.size() == 1) return parts.front();
  SmallVector<Lay, 8> grouped(arena);
  for (const Lay part : parts) {
    // A minus is harmless on the first factor, where -u v has the same value as (-u)*v. On a later
    // one it would read as a subtraction, so u*(-v) gets brackets.
    const bool signedAfterAnother = !grouped.empty() && BeginsWithSign(part);
    grouped.push_back((IsSum(part) && !IsNegative(part)) || signedAfterAnother ? Group(arena, part)
                                                                               : part);
  }
  return Make(arena, Shape::kProduct, {}, grouped);
}

Lay LaySum(Arena& arena, std::span<const Lay> terms, std::span<const bool> minus) {
  SmallVector<Lay, 8> parts(arena);
  SmallVector<bool, 8> signs(arena);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    Lay term = terms[i];
    bool negative = minus[i];
    // Each turn takes off one sign and flips the term's own. Subtracting (-b)*c from a thus gives
    // a + b c.
    while (BeginsWithSign(term)) {
      negative = !negative;
      term = TakeLeadingSign(arena, term).rest;
    }
    // A sum that comes first, added, reads the same without brackets.
    if (parts.empty() && !negative && IsSum(term)) {
      // The inner signs come along with the terms: a-b followed by an added c becomes one sum of
      // three, a - b + c.
      parts.Append(term->parts);
      signs.Append(term->minus);
      continue;
    }
    // A sum that is subtracted or comes later keeps its brackets, as in a-(b+c).
    parts.push_back(IsSum(term) ? Group(arena, term) : term);
    signs.push_back(negative);
  }
  // One added term needs no sum around it. This is also how a double negative ends as the plain
  // term.
  if (parts.size() == 1 && !signs.front()) return parts.front();
  return Make(arena, Shape::kSum, {}, parts, signs);
}

Lay LayNegative(Arena& arena, Lay e) {
  // A named constant, as the span needs an address; it lasts through the call, and Make copies the
  // sign. Negating a+b gives -(a+b), and negating -u gives u.
  constexpr bool kMinus = true;
  return LaySum(arena, {&e, 1}, {&kMinus, 1});
}

}  // namespace derive::simplify
