#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/vector_path.h"

#include "catalog/characters.h"
#include "derive/expr_string.h"

// Searches of short texts, eight characters at a time: each step loads a
// 64-bit word and compares all its bytes at once. Only whole words inside
// the text are loaded; the last few characters are tested one by one.
namespace derive::byte_search {

inline constexpr bool kWordAtATime = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// The high bit of every byte of `word` that equals `c`, and nothing else:
// no carry crosses a byte.
[[nodiscard]] constexpr std::uint64_t EqualBytes(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

[[nodiscard]] inline std::uint64_t WordAt(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether `text` holds `a` or `b`. A text of eight characters or more ends
// with the word of its last eight, which may overlap the word before.
[[nodiscard]] inline bool HoldsEither(std::string_view text, char a, char b) {
  std::size_t i = 0;
  if constexpr (kWordAtATime) {
    const auto holds = [&](std::size_t at) {
      const std::uint64_t word = WordAt(text.data() + at);
      return (EqualBytes(word, a) | EqualBytes(word, b)) != 0;
    };
    if (text.size() >= 8) {
      for (; i + 8 <= text.size(); i += 8) {
        if (holds(i)) return true;
      }
      return i < text.size() && holds(text.size() - 8);
    }
  }
  for (; i < text.size(); ++i) {
    if (text[i] == a || text[i] == b) return true;
  }
  return false;
}

[[nodiscard]] inline bool Holds(std::string_view text, char c) { return HoldsEither(text, c, c); }

#if defined(DERIVE_SSE2)
// Sixteen characters at a time for the texts the engine holds: a text's
// buffer has room behind its last character, so a text of up to sixteen is
// read as one block whatever its length, and the bits of the characters
// behind it are dropped. No branch on the length, as the loop above takes.
inline constexpr std::size_t kBlock = 16;
static_assert(ExprString::kCapacity >= kBlock);

// One bit for each of the sixteen characters at `p` that is `a` or `b`.
[[nodiscard, gnu::always_inline]] inline std::uint32_t EitherInBlock(const char* p, char a,
                                                                     char b) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i either = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(a)),
                                      _mm_cmpeq_epi8(block, _mm_set1_epi8(b)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(either));
}

// A text longer than a block, out of line: most texts are shorter.
[[gnu::noinline]] inline bool HoldsEitherPastABlock(const ExprString& s, char a, char b) {
  const char* const chars = s.View().data();
  const std::size_t length = s.Length();
  // whole blocks inside the text, then the block of its last sixteen
  for (std::size_t i = 0; i + kBlock < length; i += kBlock) {
    if (EitherInBlock(chars + i, a, b) != 0) return true;
  }
  return EitherInBlock(chars + length - kBlock, a, b) != 0;
}

// Small, so that it is inlined where the characters looked for are known;
// not forced inline, which in an unoptimized build would put its vectors
// into the frames of the recursion that calls it.
[[nodiscard]] inline bool HoldsEither(const ExprString& s, char a, char b) {
  const std::size_t length = s.Length();
  if (length > kBlock) return HoldsEitherPastABlock(s, a, b);
  return (EitherInBlock(s.View().data(), a, b) & ((1U << length) - 1)) != 0;
}
#else
[[nodiscard]] inline bool HoldsEither(const ExprString& s, char a, char b) {
  return HoldsEither(s.View(), a, b);
}
#endif

[[nodiscard]] inline bool Holds(const ExprString& s, char c) { return HoldsEither(s, c, c); }

// Sixteen characters of a held text at once, asked which of them equal a
// character: bit k of the answer stands for the character k places after
// Start(). The block reads a stretch of the text, from `at` up to `end`;
// like HoldsEither it may reach past the stretch, into the buffer behind
// the text, and at the very end of the buffer it begins before `at`, so
// that it stays inside. Stretch() marks the characters of the stretch.
class HeldBlock {
 public:
  static constexpr std::size_t kWidth = 16;

  HeldBlock(const ExprString& text, std::size_t at, std::size_t end)
      : start_(at <= ExprString::kCapacity - kWidth ? at : ExprString::kCapacity - kWidth),
        stretch_(StretchBits(at - start_, end - start_)),
        chars_(text.View().data() + start_) {}

  [[nodiscard]] std::size_t Start() const { return start_; }
  [[nodiscard]] std::uint32_t Stretch() const { return stretch_; }

  // Where the block's characters stand among the groups, for a block that
  // begins `depth` groups deep, every '(' opening one and every ')' closing
  // one: `outside` has bit k set when the characters before the k-th leave
  // no group open, `change` is how much deeper all sixteen leave it.
  struct Nesting {
    std::uint32_t outside = 0;
    int change = 0;
  };

#if defined(DERIVE_SSE2)
  [[nodiscard]] std::uint32_t Equal(char c) const {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(EqualBytes(c)));
  }

  // The depth before each character is a running sum of the changes, +1 at
  // a '(' and -1 at a ')', taken in four steps of doubling reach instead of
  // one step a character. Sixteen changes fit a byte each way.
  [[nodiscard]] Nesting NestingFrom(int depth) const {
    const __m128i change = _mm_sub_epi8(EqualBytes(')'), EqualBytes('('));
    __m128i sum = _mm_add_epi8(change, _mm_slli_si128(change, 1));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 2));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
    const __m128i before = _mm_slli_si128(sum, 1);
    Nesting nesting;
    // sixteen characters close at most sixteen groups
    if (depth < static_cast<int>(kWidth)) {
      nesting.outside = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(before, _mm_set1_epi8(static_cast<char>(-depth)))));
    }
    // the sum's last byte, taken as signed: bias, then unbias
    nesting.change = (((_mm_extract_epi16(sum, 7) >> 8) & 0xFF) ^ 0x80) - 0x80;
    return nesting;
  }

 private:
  [[nodiscard]] __m128i EqualBytes(char c) const {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars_));
    return _mm_cmpeq_epi8(block, _mm_set1_epi8(c));
  }

 public:
#else
  [[nodiscard]] std::uint32_t Equal(char c) const {
    std::uint32_t marks = 0;
    for (std::size_t k = 0; k < kWidth; ++k) {
      marks |= static_cast<std::uint32_t>(chars_[k] == c) << k;
    }
    return marks;
  }

  [[nodiscard]] Nesting NestingFrom(int depth) const {
    Nesting nesting;
    for (std::size_t k = 0; k < kWidth; ++k) {
      if (depth + nesting.change == 0) nesting.outside |= 1U << k;
      if (chars_[k] == '(') ++nesting.change;
      if (chars_[k] == ')') --nesting.change;
    }
    return nesting;
  }
#endif

 private:
  // The bits from `from` up to `to` (not included), in a block.
  static std::uint32_t StretchBits(std::size_t from, std::size_t to) {
    const std::size_t held = to < kWidth ? to : kWidth;
    return ((1U << held) - 1) & (~0U << from);
  }

  std::size_t start_;
  std::uint32_t stretch_;
  const char* chars_;
};

// Where the first space at or after `from` stands, or the first '+' or '-'
// there that follows a '+' or '-'; npos when there is none. Sixteen
// characters at a time, in blocks of the text's buffer.
[[nodiscard]] inline std::size_t FirstSpaceOrSignPair(const ExprString& s, std::size_t from) {
  const std::size_t length = s.Length();
  // whether the character before `at` is a sign
  auto signBefore = static_cast<std::uint32_t>(from > 0 && IsSign(s.View()[from - 1]));
  for (std::size_t at = from; at < length;) {
    const HeldBlock block(s, at, length);
    const std::uint32_t signs = block.Equal('+') | block.Equal('-');
    const std::uint32_t afterSign = (signs << 1) | (signBefore << (at - block.Start()));
    const std::uint32_t found = ((signs & afterSign) | block.Equal(' ')) & block.Stretch();
    if (found != 0) return block.Start() + static_cast<std::size_t>(std::countr_zero(found));
    signBefore = (signs >> (HeldBlock::kWidth - 1)) & 1U;
    at = block.Start() + HeldBlock::kWidth;
  }
  return std::string_view::npos;
}

// Whether the text holds a space, or a '+' or '-' right after a '+' or '-'.
[[nodiscard]] inline bool HoldsSpaceOrSignPair(const ExprString& s) {
  return FirstSpaceOrSignPair(s, 0) != std::string_view::npos;
}

}  // namespace derive::byte_search
