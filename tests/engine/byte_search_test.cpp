#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <string>

#include "derive/expr_string.h"

namespace derive::byte_search {
namespace {

bool HoldsEitherOneByOne(const std::string& text, char a, char b) {
  return text.find(a) != std::string::npos || text.find(b) != std::string::npos;
}

bool HoldsSpaceOrSignPairOneByOne(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') return true;
    const auto sign = [&](std::size_t k) { return text[k] == '+' || text[k] == '-'; };
    if (i > 0 && sign(i) && sign(i - 1)) return true;
  }
  return false;
}

// Every length around the word size, with the characters looked for at
// every position and in every pair of neighbouring positions: the edges of
// a word, the step from one word to the next and the tail are where a
// word-at-a-time search goes wrong.
TEST(ByteSearch, AgreesWithACharacterByCharacterSearch) {
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string plain(length, 'x');
    for (std::size_t at = 0; at <= length; ++at) {
      for (const char first : {'+', '-', ' ', '*', 'y'}) {
        for (const char second : {'+', '-', ' ', '/', 'x'}) {
          std::string text = plain;
          if (at < length) text[at] = first;
          if (at + 1 < length) text[at + 1] = second;
          // two signs far apart are no pair
          if (length > 10 && at + 9 < length) text[at + 9] = '-';
          SCOPED_TRACE("'" + text + "'");
          const ExprString held(text);
          EXPECT_EQ(HoldsSpaceOrSignPair(held), HoldsSpaceOrSignPairOneByOne(text));
          EXPECT_EQ(HoldsEither(text, '+', '-'), HoldsEitherOneByOne(text, '+', '-'));
          EXPECT_EQ(HoldsEither(text, '*', '/'), HoldsEitherOneByOne(text, '*', '/'));
          EXPECT_EQ(Holds(text, 'y'), HoldsEitherOneByOne(text, 'y', 'y'));
          EXPECT_EQ(HoldsEither(held, '+', '-'), HoldsEitherOneByOne(text, '+', '-'));
          EXPECT_EQ(HoldsEither(held, '*', '/'), HoldsEitherOneByOne(text, '*', '/'));
          EXPECT_EQ(Holds(held, 'y'), HoldsEitherOneByOne(text, 'y', 'y'));
        }
      }
    }
  }
}

// A held text is read in blocks that may reach past its end, into what the
// buffer held before: none of that counts.
TEST(ByteSearch, AHeldTextEndsAtItsLength) {
  for (std::size_t length = 0; length <= 20; ++length) {
    ExprString held(std::string(40, '+'));
    ASSERT_TRUE(held.Assign(std::string(length, 'x')));
    EXPECT_FALSE(HoldsEither(held, '+', '-')) << length;
    EXPECT_FALSE(Holds(held, '+')) << length;
  }
}

TEST(ByteSearch, TellsEveryByteValueApart) {
  for (int c = 0; c < 256; ++c) {
    std::string text(16, static_cast<char>(c));
    EXPECT_EQ(Holds(text, 'x'), c == 'x') << c;
    EXPECT_EQ(
        EqualBytes(0x8000000000000000ULL | static_cast<unsigned>(c), static_cast<char>(c)) & 0xFF,
        0x80U)
        << c;
  }
}

}  // namespace
}  // namespace derive::byte_search
