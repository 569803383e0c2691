#include <gtest/gtest.h>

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
  EXPECT_EQ(s.PositionOf("zz"), 0);
  EXPECT_EQ(ExprString().PositionOf("a"), 0);
}

TEST(ExprString, GrowingPast255CharactersKeepsTheFirst255AndSaysSo) {
  ExprString s(k255);
  EXPECT_EQ(s.Length(), 255u);
  EXPECT_FALSE(s.Append(")"));
  EXPECT_EQ(s, k255);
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

TEST(ExprString, EqualityIsExactAndCaseSensitive) {
  EXPECT_EQ(ExprString("sin"), ExprString("sin"));
  EXPECT_FALSE(ExprString("SIN") == ExprString("sin"));
  EXPECT_FALSE(ExprString("1.0") == "1");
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
