#include "history_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace derive::console {
namespace {

TEST(HistoryFile, PathFollowsTheBaseDirectoryConvention) {
  EXPECT_EQ(HistoryPath("/state", "/home/u"), "/state/derive/history");
  // Unset, empty or relative: the default under the home directory.
  EXPECT_EQ(HistoryPath(nullptr, "/home/u"), "/home/u/.local/state/derive/history");
  EXPECT_EQ(HistoryPath("", "/home/u"), "/home/u/.local/state/derive/history");
  EXPECT_EQ(HistoryPath("state", "/home/u"), "/home/u/.local/state/derive/history");
  EXPECT_EQ(HistoryPath(nullptr, nullptr), "");
  EXPECT_EQ(HistoryPath(nullptr, ""), "");
}

TEST(HistoryFile, ParentDirectoriesAreMadePrivate) {
  char pattern[] = "/tmp/derive-history-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  const std::filesystem::path file = root / "a" / "b" / "history";
  EXPECT_TRUE(MakeParentDirectories(file.string()));
  EXPECT_TRUE(MakeParentDirectories(file.string()));  // already there
  struct stat made {};
  ASSERT_EQ(stat((root / "a" / "b").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);

  // A file where a directory should be: the history is lost, and says so.
  std::ofstream(root / "plain") << "x";
  EXPECT_FALSE(MakeParentDirectories((root / "plain" / "derive" / "history").string()));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace derive::console
