/*
 * Checks where the history file lives and how it is loaded and saved, on a real file system. The
 * fixture gives each of its tests a fresh temporary directory, in which the test sets up files,
 * calls LoadHistoryFile or SaveHistoryFile, and compares what comes back with what is on disk. A
 * failure is reported in two ways: an errno value in `error`, or a text in `other` for a path that
 * holds something else than a history. FileSizeLimit makes a save fail part of the way through,
 * and a second thread makes two saves overlap.
 */
#include "history_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "history_format.h"

namespace derive::console {
namespace {

namespace fs = std::filesystem;

TEST(HistoryFile, PathFollowsTheBaseDirectoryConvention) {
  EXPECT_EQ(HistoryPath("/state", "/home/u"), "/state/derive/history");
  // Unset, empty or relative: the default under the home directory.
  EXPECT_EQ(HistoryPath(nullptr, "/home/u"), "/home/u/.local/state/derive/history");
  EXPECT_EQ(HistoryPath("", "/home/u"), "/home/u/.local/state/derive/history");
  EXPECT_EQ(HistoryPath("state", "/home/u"), "/home/u/.local/state/derive/history");
  // Without a home directory to fall back on the path is empty, not one relative to the current
  // directory.
  EXPECT_EQ(HistoryPath(nullptr, nullptr), "");
  EXPECT_EQ(HistoryPath(nullptr, ""), "");
}

// A directory of its own for each test, removed with what is in it.
class HistoryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing X's in place, so it needs a writable string, and `pattern`
    // holds the real name only after the call.
    std::string pattern = (fs::temp_directory_path() / "derive-history-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void Write(const fs::path& file, std::string_view bytes) const {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the caller goes on to load it.
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the directory of `file`: a save leaves no other file.
  static std::vector<std::string> Names(const fs::path& file) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted to compare equal to a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(HistoryFiles, ParentDirectoriesAreMadePrivate) {
  const fs::path file = root_ / "a" / "b" / "history";
  EXPECT_TRUE(MakeParentDirectories(file.string()));
  EXPECT_TRUE(MakeParentDirectories(file.string()));  // already there
  struct stat made {};
  ASSERT_EQ(stat((root_ / "a" / "b").c_str(), &made), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(made.st_mode & 0777, 0700u);

  // A file where a directory should be: the history is lost, and says so.
  Write(root_ / "plain", "x");
  EXPECT_FALSE(MakeParentDirectories((root_ / "plain" / "derive" / "history").string()));
  const std::string underFile = (root_ / "plain" / "derive" / "history").string();
  // Loading treats a path below a plain file like a history not written yet, with no trouble; only
  // the save that follows reports ENOTDIR.
  EXPECT_FALSE(LoadHistoryFile(underFile).trouble.Any());  // none there yet
  EXPECT_EQ(SaveHistoryFile(underFile, {"x"}).error, ENOTDIR);
}

TEST_F(HistoryFiles, OnlyAHistoryIsReadAndReplaced) {
  const fs::path file = root_ / "history";
  const std::string history = std::string(kHistoryCookie) + "x^2\nsin(x)\n";
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the path and the history
    // text are handed in as arguments.
    void (*make)(const fs::path& file, const std::string& history);
    std::string_view other;  // what the trouble says, empty for a history
    std::vector<std::string> entries;
  };
  const Case kCases[] = {
      {"none yet", [](const fs::path&, const std::string&) {}, {}, {}},
      {"a history",
       [](const fs::path& f, const std::string& h) { std::ofstream(f, std::ios::binary) << h; },
       {},
       {"x^2", "sin(x)"}},
      {"an empty file", [](const fs::path& f, const std::string&) { std::ofstream{f}; }, {}, {}},
      {"someone's notes",
       [](const fs::path& f, const std::string&) { std::ofstream(f) << "my notes\nimportant\n"; },
       "not a history file",
       {}},
      {"a link to a history",
       [](const fs::path& f, const std::string& h) {
         std::ofstream(f.parent_path() / "elsewhere", std::ios::binary) << h;
         fs::create_symlink("elsewhere", f);
       },
       "a symbolic link",
       {}},
      {"a dangling link",
       [](const fs::path& f, const std::string&) { fs::create_symlink("nowhere", f); },
       "a symbolic link",
       {}},
      {"a directory",
       [](const fs::path& f, const std::string&) { fs::create_directory(f); },
       "not a regular file",
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // The case before may have left a file, a link or a directory here. Removing a link does not
    // remove its target, so `elsewhere` goes separately; otherwise the checks below would find it
    // in later cases too.
    fs::remove_all(file, ignored);
    fs::remove(root_ / "elsewhere", ignored);
    c.make(file, history);
    const LoadedHistory loaded = LoadHistoryFile(file.string());
    EXPECT_EQ(loaded.trouble.other, c.other);
    // A refused file is no system error: `other` names the reason and `error` stays 0.
    EXPECT_EQ(loaded.trouble.error, 0);
    EXPECT_EQ(loaded.entries, c.entries);

    // symlink_status looks at the link itself, so a link to a history is not taken for a regular
    // file here.
    const fs::file_status before = fs::symlink_status(file);
    const std::string bytesBefore = fs::is_regular_file(before) ? Read(file) : "";
    // The entry saved is in none of the files made above, so an overwritten file can't pass for an
    // untouched one.
    const HistoryTrouble saved = SaveHistoryFile(file.string(), {"cos(x)"});
    EXPECT_EQ(saved.other, c.other);
    if (c.other.empty()) {
      EXPECT_EQ(Read(file), std::string(kHistoryCookie) + "cos(x)\n");
      // A save ends with mode 0600 even where the file was there before with the wider mode that
      // the umask allowed.
      EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    } else {
      // Left as it was: the same kind of thing, the same bytes, no target made.
      EXPECT_EQ(fs::symlink_status(file).type(), before.type());
      if (fs::is_regular_file(before)) {
        EXPECT_EQ(Read(file), bytesBefore);
      }
      EXPECT_FALSE(fs::exists(root_ / "nowhere"));
      if (fs::exists(root_ / "elsewhere")) {
        EXPECT_EQ(Read(root_ / "elsewhere"), history);
      }
    }
  }
}

TEST_F(HistoryFiles, OfALargeFileOnlyTheNewestWholeEntriesAreRead) {
  const fs::path file = root_ / "history";
  std::vector<std::string> written;
  std::string bytes(kHistoryCookie);
  // The number makes each entry different, so a lost or shifted one shows when the tails are
  // compared. Three times the limit ensures that older entries have to be dropped.
  for (int i = 0; bytes.size() < 3 * kMostHistoryBytes; ++i) {
    written.push_back("x^" + std::to_string(i) + "+sin(x)");
    bytes += written.back() + "\n";
  }
  Write(file, bytes);
  const LoadedHistory loaded = LoadHistoryFile(file.string());
  ASSERT_FALSE(loaded.entries.empty());
  EXPECT_EQ(loaded.trouble.error, 0);
  EXPECT_EQ(loaded.entries.back(), written.back());
  // The oldest read is a whole entry, and all of them take no more room
  // than a history may.
  const std::vector<std::string> tail(written.end() - static_cast<long>(loaded.entries.size()),
                                      written.end());
  EXPECT_EQ(loaded.entries, tail);
  // SIZE_MAX keeps EncodeHistory from dropping entries itself before the size is measured. The
  // slack allows for the cookie and for an entry cut at the start of what is read: a line like
  // "x^12345+sin(x)" takes 15 bytes with its line end.
  EXPECT_LE(EncodeHistory(loaded.entries, SIZE_MAX).size(), kMostHistoryBytes + 64);
  EXPECT_GE(EncodeHistory(loaded.entries, SIZE_MAX).size(), kMostHistoryBytes - 64);
}

// RLIMIT_FSIZE for the whole test process, SIGXFSZ ignored so that a write
// past it fails with EFBIG; both as they were again at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousSignal_ = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. With the hard limit kept, the destructor may raise the soft
    // one again without privileges.
    const rlimit limit{bytes, previous_.rlim_max};
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousSignal_);
  }
  // A copy would put the limit and the signal handler back a second time, perhaps while another
  // object still relies on them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  [[nodiscard]] bool Set() const { return set_; }

 private:
  rlimit previous_{};
  sighandler_t previousSignal_ = SIG_DFL;
  bool set_ = false;
};

TEST_F(HistoryFiles, AFailedSaveLeavesTheOldFileWholeAndNoOther) {
  const fs::path file = root_ / "history";
  const std::string old = std::string(kHistoryCookie) + "x^2\nsin(x)\n";
  Write(file, old);
  // Group read sets this mode apart from the 0600 of a successful save, so a replaced file would
  // also show by its permissions.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  HistoryTrouble saved;
  {
    // The new history is the old one plus "cos(x)\n" and "tan(x)\n", 14 bytes more, of which the
    // limit lets 4 through: the write starts well and fails near its end. The block ends the limit
    // before the results are checked.
    const FileSizeLimit limit(old.size() + 4);
    ASSERT_TRUE(limit.Set());
    saved = SaveHistoryFile(file.string(), {"x^2", "sin(x)", "cos(x)", "tan(x)"});
  }
  EXPECT_EQ(saved.error, EFBIG);
  EXPECT_EQ(Read(file), old);
  EXPECT_EQ(Names(file), std::vector<std::string>{"history"});
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(HistoryFiles, TwoSavesAtOnceLeaveOneWholeHistory) {
  const fs::path file = root_ / "history";
  std::vector<std::string> mine;
  std::vector<std::string> theirs;
  // The two lists have no entry in common, so any mixture of both differs from each.
  for (int i = 0; i < 2000; ++i) {
    mine.push_back("x^" + std::to_string(i));
    theirs.push_back("sin(x)*" + std::to_string(i));
  }
  // The first round creates the file; later ones replace the one left by the round before.
  for (int round = 0; round < 20; ++round) {
    HistoryTrouble mineSaved;
    HistoryTrouble theirsSaved;
    std::thread other([&] { theirsSaved = SaveHistoryFile(file.string(), theirs); });
    mineSaved = SaveHistoryFile(file.string(), mine);
    // `theirsSaved` is written by the other thread, so it may be read only after the join.
    other.join();
    EXPECT_FALSE(mineSaved.Any());
    EXPECT_FALSE(theirsSaved.Any());
    const std::vector<std::string> found = LoadHistoryFile(file.string()).entries;
    // Either save may come last; what counts is that one list is there complete and in order.
    EXPECT_TRUE(found == mine || found == theirs) << "round " << round;
  }
  EXPECT_EQ(Names(file), std::vector<std::string>{"history"});
}

}  // namespace
}  // namespace derive::console
