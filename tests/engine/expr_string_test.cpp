/*
 * Pins the rules of ExprString, a text of at most 255 characters whose positions count from 1.
 * Positions outside the text are clamped, ignored or read as NUL, depending on the operation.
 * Growth past the limit keeps the first 255 characters and returns false. Append and Insert are
 * also checked against simpler ways of building the same text, over lengths chosen around the
 * chunk edges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "derive/expr_string.h"

namespace derive {
namespace {

const std::string k255(255, 'a');

TEST(ExprString, StretchClampsItsEdges) {
  const ExprString s("abcdef");
  struct Row {
    TextPosition i, n;
    std::string_view expected;
  };
  // A start before the text moves to 1 and the count stays whole, so (-5, 2) still gives two
  // characters.
  for (const Row& row :
       {Row{1, 3, "abc"}, Row{0, 2, "ab"}, Row{-5, 2, "ab"}, Row{4, 99, "def"}, Row{6, 1, "f"},
        Row{7, 1, ""}, Row{300, 1, ""}, Row{2, 0, ""}, Row{2, -1, ""}}) {
    EXPECT_EQ(s.Stretch(row.i, row.n), row.expected) << row.i << "," << row.n;
  }
}

TEST(ExprString, DeleteChangesNothingOutsideTheText) {
  struct Row {
    TextPosition i, n;
    std::string_view expected;
  };
  // Unlike Stretch, Delete counts positions before the text: (0, 2) covers positions 0 and 1 and
  // so removes only the a.
  for (const Row& row : {Row{2, 2, "adef"}, Row{1, 0, "abcdef"}, Row{1, -3, "abcdef"},
                         Row{7, 1, "abcdef"}, Row{5, 10, "abcd"}, Row{0, 2, "bcdef"}}) {
    ExprString s("abcdef");
    s.Delete(row.i, row.n);
    EXPECT_EQ(s, row.expected) << row.i << "," << row.n;
  }
}

TEST(ExprString, InsertAndPosition) {
  ExprString s("abc");
  EXPECT_TRUE(s.Insert("XY", 2));
  EXPECT_EQ(s, "aXYbc");
  EXPECT_TRUE(s.Insert("!", 99));
  EXPECT_EQ(s, "aXYbc!");
  EXPECT_EQ(s.PositionOf("Yb"), 3);
  // 0 can mean "not found" because the first character is at position 1.
  EXPECT_EQ(s.PositionOf("zz"), 0);
  EXPECT_EQ(ExprString().PositionOf("a"), 0);
}

TEST(ExprString, GrowingPast255CharactersKeepsTheFirst255AndSaysSo) {
  ExprString s(k255);
  EXPECT_EQ(s.Length(), 255u);
  EXPECT_FALSE(s.Append(")"));
  EXPECT_EQ(s, k255);
  // Inserting into a full text pushes its last character out, so the length stays 255 while the
  // front changes.
  EXPECT_FALSE(s.Insert("(", 1));
  EXPECT_EQ(s.Length(), 255u);
  EXPECT_EQ(s.First(), '(');
  EXPECT_EQ(ExprString(k255 + "tail"), k255);
  ExprString room(std::string(254, 'a'));
  EXPECT_TRUE(room.Append("b"));
  EXPECT_FALSE(room.Append("c"));
  ExprString roomForOne(std::string(254, 'a'));
  EXPECT_TRUE(roomForOne.Append('b'));
  EXPECT_FALSE(roomForOne.Append('c'));
  EXPECT_EQ(roomForOne.Length(), 255u);
  EXPECT_EQ(roomForOne.Last(), 'b');
}

// Characters that tell where each one came from.
std::string Numbered(std::size_t n, char first) {
  std::string text;
  // The letters repeat after 26, so index 27 gives b again; capitals mark the appended part.
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

// Lengths on both sides of where the copies by whole chunks and blocks stop
// fitting in the buffer.
constexpr std::size_t kLengths[] = {0, 1, 2, 31, 32, 33, 64, 65, 100, 190, 191, 192, 223, 254, 255};

TEST(ExprString, AppendingATextIsAppendingItsCharacters) {
  for (const std::size_t have : kLengths) {
    for (const std::size_t add : kLengths) {
      ExprString byText(Numbered(have, 'a'));
      ExprString byChars(Numbered(have, 'a'));
      const ExprString piece(Numbered(add, 'A'));
      // One side appends the ExprString, the other a view of its characters; result and return
      // value must agree even where the sum passes 255.
      EXPECT_EQ(byText.Append(piece), byChars.Append(piece.View())) << have << "+" << add;
      EXPECT_EQ(byText, byChars) << have << "+" << add;
    }
    ExprString self(Numbered(have, 'a'));
    // Source and target are the same object here, so the copy must not read what it has just
    // written.
    EXPECT_EQ(self.Append(self), 2 * have <= 255);
    EXPECT_EQ(self, ExprString(Numbered(have, 'a') + Numbered(have, 'a')));
  }
}

TEST(ExprString, InsertMovesTheTailWhateverItsLength) {
  for (const std::size_t length : kLengths) {
    for (const TextPosition i : {1, 2, 100, 192, 255}) {
      for (const std::string_view text : {"(", "XY"}) {
        ExprString s(Numbered(length, 'a'));
        std::string expected = Numbered(length, 'a');
        // std::string::insert throws for a position past the end, while ExprString appends there,
        // hence the min.
        expected.insert(std::min(expected.size(), static_cast<std::size_t>(i - 1)), text);
        EXPECT_EQ(s.Insert(text, i), expected.size() <= 255) << length << "@" << i;
        EXPECT_EQ(s, ExprString(expected)) << length << "@" << i;
      }
    }
  }
}

TEST(ExprString, EqualityIsExactAndCaseSensitive) {
  EXPECT_EQ(ExprString("sin"), ExprString("sin"));
  EXPECT_FALSE(ExprString("SIN") == ExprString("sin"));
  EXPECT_FALSE(ExprString("1.0") == "1");
  // A NUL counts as a character: the lengths are 2 and 1.
  EXPECT_FALSE(ExprString(std::string_view("a\0", 2)) == "a");
}

TEST(ExprString, ReadingOutsideTheTextYieldsNul) {
  const ExprString s("x");
  EXPECT_EQ(s.At(0), '\0');
  EXPECT_EQ(s.At(2), '\0');
  EXPECT_EQ(s.At(1000), '\0');
  EXPECT_EQ(ExprString().Last(), '\0');
}

}  // namespace
}  // namespace derive
