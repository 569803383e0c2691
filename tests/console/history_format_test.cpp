/*
 * Checks the text form of a history: a cookie line, then one escaped line per entry. Fixed lines
 * test DecodeHistoryLines alone, and a round trip through EncodeHistory tests the two together.
 * Further tests cover the size limit, damaged lines and how StartsAsHistory tells a history from
 * other files.
 */
#include "history_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace derive::console {
namespace {

// Checks the cookie and cuts it off, since the decoder expects only the lines after it.
std::vector<std::string> Entries(std::string_view file) {
  EXPECT_TRUE(file.starts_with(kHistoryCookie));
  return DecodeHistoryLines(file.substr(kHistoryCookie.size()));
}

TEST(HistoryFormat, ReadsWhatLibeditWrites) {
  struct Case {
    const char* written;  // a line as libedit 3.1 wrote it, C or UTF-8 locale
    std::string entry;
  };
  // "\M-C" is 'C' (0x43) with the high bit set, 0xc3, and "\M^?" is 0x7f likewise, 0xff. In
  // "x\134^A" the decoded backslash does not start a new escape with the "^A" after it.
  const Case kCases[] = {
      {"x^2", "x^2"},
      {"a\\040b\\011c", "a b\tc"},
      {"back\\134slash", "back\\slash"},
      {"\\^A\\^?\\^[", "\x01\x7f\x1b"},
      {"caf\\M-C\\M-)", "caf\xc3\xa9"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\\M^?\\M-~\\M^@\\M^_", "\xff\xfe\x80\x9f"},
      {"sp\\040\\040ace\\040", "sp  ace "},
      {"x\\134^A", "x\\^A"},
      {"end\\^M", "end\r"},
      {"#!$%&'()*+,-./:;<=>?@[]_`{|}~\"", "#!$%&'()*+,-./:;<=>?@[]_`{|}~\""},
      // The C escapes that libedit reads too.
      {"\\\\\\n\\t\\s\\E", "\\\n\t \x1b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(DecodeHistoryLines(std::string(c.written) + "\n"), std::vector<std::string>{c.entry});
  }
}

TEST(HistoryFormat, EveryByteComesBackAsItWent) {
  std::string allBytes;
  for (int byte = 1; byte < 256; ++byte) allBytes += static_cast<char>(byte);
  // Entries that look like escapes themselves must come back literally, and an empty entry must
  // not vanish.
  const std::vector<std::string> entries = {"x^2", allBytes, " ", "\\", "\\040", "\\M-a", ""};
  const std::string file = EncodeHistory(entries);
  EXPECT_EQ(Entries(file), entries);
  // One line per entry: no line end of an entry is left as it is.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1 + static_cast<long>(entries.size()));
}

TEST(HistoryFormat, OnlyTheNewestEntriesThatFitAreWritten) {
  const std::vector<std::string> entries = {"oldest", "x^2", "sin(x)", "newest"};
  struct Case {
    std::size_t mostBytes;
    std::vector<std::string> kept;
  };
  const std::size_t cookie = kHistoryCookie.size();
  // With line ends the entries take 7, 4, 7 and 7 bytes. At cookie + 17 the last two use 14, and
  // "x^2" would need 18.
  const Case kCases[] = {
      {1000, entries},
      {cookie + 7 + 4 + 7 + 7, entries},
      {cookie + 7 + 4 + 7 + 6, {"x^2", "sin(x)", "newest"}},  // "oldest\n" is one byte too many
      {cookie + 4 + 7 + 6, {"sin(x)", "newest"}},
      {cookie + 7, {"newest"}},
      {cookie + 6, {}},
      {0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mostBytes);
    const std::string file = EncodeHistory(entries, c.mostBytes);
    EXPECT_EQ(Entries(file), c.kept);
    // The cookie is written even when the limit is smaller, so a limit of 0 still gives a file of
    // that size.
    EXPECT_LE(file.size(), std::max(c.mostBytes, cookie));
  }
}

TEST(HistoryFormat, LinesAFailedWriteCutOrThatDoNotDecodeAreLeftOut) {
  // Only "x" and "z" survive: "\q" is no known escape, the next three lines end inside one, and
  // "sin(x" lacks its line end.
  EXPECT_EQ(DecodeHistoryLines("x\n\\q\ny\\\n\\M\n\\^\nz\nsin(x"),
            (std::vector<std::string>{"x", "z"}));
}

TEST(HistoryFormat, AFileIsAHistoryByItsFirstLine) {
  // An empty file counts as a history, though it has no cookie.
  EXPECT_TRUE(StartsAsHistory(""));
  EXPECT_TRUE(StartsAsHistory(kHistoryCookie));
  EXPECT_TRUE(StartsAsHistory(std::string(kHistoryCookie) + "x\n"));
  EXPECT_FALSE(StartsAsHistory("my notes\nimportant\n"));
  EXPECT_FALSE(StartsAsHistory("_HiStOrY_V2_"));  // cut, or someone else's
  EXPECT_FALSE(StartsAsHistory("_Hi"));
}

}  // namespace
}  // namespace derive::console
