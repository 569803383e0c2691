#include "line_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "memory_stream.h"

namespace derive::console {
namespace {

using namespace std::string_literals;

// Ctrl-Z, the end of input, is written \032 in the inputs below.

const std::string k255(255, 'a');
const std::string k256 = k255 + "b";
const std::string k300 = k255 + std::string(45, 'c');

// Reads lines until the reader reports the end of input.
std::vector<std::string> ReadAll(LineReader& reader) {
  std::vector<std::string> lines;
  ExprString line;
  while (reader.ReadLine(line)) lines.emplace_back(line.View());
  EXPECT_TRUE(line.Empty()) << "a failed read leaves the line empty";
  return lines;
}

struct SplitCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

const SplitCase kSplitCases[] = {
    {"EmptyInput", "", {}},
    {"LastLineWithoutLineEnd", "abc", {"abc"}},
    {"EachLineEnd", "a\nb\rc\r\nd\n", {"a", "b", "c", "d"}},
    {"EmptyLines", "\n\r\n\r", {"", "", ""}},
    {"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
    {"CrCrLfIsTwoLineEnds", "a\r\r\nb", {"a", "", "b"}},
    {"CrAtTheVeryEnd", "a\r", {"a"}},
    {"CtrlZMidLine", "ab\032cd\nef\n", {"ab"}},
    {"CtrlZAtLineStart", "ab\n\032cd\n", {"ab"}},
    {"CtrlZAfterCr", "ab\r\032\n", {"ab"}},
    {"CtrlZFirst", "\032ab\n", {}},
    {"ControlBytesAreCharacters", "a\0b\x01\t\x1b\x7f\xff\n"s, {"a\0b\x01\t\x1b\x7f\xff"s}},
    {"Line255", k255 + "\r\nx", {k255, "x"}},
    {"Line256", k256 + "\r\nx", {k255, "x"}},
    {"Line300", k300 + "\nx\n", {k255, "x"}},
    {"Line300EndsAtCr", k300 + "\r\r\nx", {k255, "", "x"}},
    {"Line300EndsAtCtrlZ", k300 + "\032x\n", {k255}},
    {"Line300EndsInput", k300, {k255}},
    {"LineLongerThanABlock", std::string(LineReader::kBlockBytes + 10, 'a') + "\r\nx", {k255, "x"}},
};

// Each input is read whole, one byte per read (so that every pair of bytes,
// a CR and its LF too, is split across two reads) and in reads of 7 bytes.
const std::size_t kReadSizes[] = {std::numeric_limits<std::size_t>::max(), 1, 7};

TEST(LineReader, SplitsInputIntoLines) {
  for (const SplitCase& c : kSplitCases) {
    for (const std::size_t readSize : kReadSizes) {
      SCOPED_TRACE(testing::Message() << c.name << ", reads of at most " << readSize);
      MemoryByteSource source(c.input, readSize);
      LineReader reader(source);
      EXPECT_EQ(ReadAll(reader), c.lines);
    }
  }
}

TEST(LineReader, NothingAfterCtrlZIsRead) {
  const std::string input = "ab\ncd\032ef\n";
  MemoryByteSource source(input, 1);
  LineReader reader(source);
  ReadAll(reader);
  EXPECT_EQ(source.BytesRead(), input.find('\032') + 1);
  const std::size_t reads = source.ReadCount();
  ExprString line;
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(source.ReadCount(), reads);
}

TEST(LineReader, EndOfInputIsFinal) {
  MemoryByteSource source("ab"s);
  LineReader reader(source);
  ReadAll(reader);
  const std::size_t reads = source.ReadCount();
  ExprString line;
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(source.ReadCount(), reads);
}

// A line that ends at a CR is handed over at once, without waiting for the
// next block to see whether a LF follows; a LF at the start of that block is
// then dropped with the CR.
TEST(LineReader, CrAtTheEndOfABlockDoesNotWait) {
  MemoryByteSource source(std::vector<std::string>{"ab\r", "\ncd\r", "\n", "\r\n"});
  LineReader reader(source);
  ExprString line;

  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(source.ReadCount(), 1u);

  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "cd");
  EXPECT_EQ(source.ReadCount(), 2u);

  // The block "\n" only completes the CR LF; the line read next is the empty
  // line of the block after it.
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(source.ReadCount(), 4u);
  EXPECT_FALSE(reader.ReadLine(line));
}

// Batch input keeps Ctrl-Z as a character: only LF, CR and CR LF end lines.
TEST(LineReader, CtrlZIsOrdinaryWhenAsked) {
  for (const std::size_t readSize : kReadSizes) {
    SCOPED_TRACE(testing::Message() << "reads of at most " << readSize);
    MemoryByteSource source("ab\032cd\r\n\032\nef"s, readSize);
    LineReader reader(source, LineReader::kBlockBytes, CtrlZ::kOrdinary);
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"ab\032cd", "\032", "ef"}));
  }
}

// The cut is told line by line: a line of 255 characters is whole, one of
// 256 is cut, whether it came in one read or many.
TEST(LineReader, TellsWhichLinesWereCut) {
  for (const std::size_t readSize : kReadSizes) {
    SCOPED_TRACE(testing::Message() << "reads of at most " << readSize);
    MemoryByteSource source(k255 + "\n" + k256 + "\n" + k300 + "\nx\n" + k300, readSize);
    LineReader reader(source);
    std::vector<bool> cut;
    ExprString line;
    while (reader.ReadLine(line)) {
      cut.push_back(reader.LastLineCut());
      EXPECT_EQ(line.Length(), cut.back() ? 255u : line.Length());
    }
    EXPECT_EQ(cut, (std::vector<bool>{false, true, true, false, true}));
  }
}

}  // namespace
}  // namespace derive::console
