#include "history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "history_format.h"
#include "replace_file.h"

namespace derive::console {

namespace {

constexpr const char* kUnderStateHome = "/derive/history";
constexpr const char* kUnderHome = "/.local/state/derive/history";

constexpr std::string_view kSymbolicLink = "a symbolic link";
constexpr std::string_view kNotRegular = "not a regular file";
constexpr std::string_view kNotHistory = "not a history file";

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

HistoryTrouble Failed(int error) { return {{}, error}; }

// No file there, nor the directory it would be in: the save makes them.
bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

// A descriptor, closed with its holder.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  [[nodiscard]] int Get() const { return fd_; }

 private:
  int fd_ = -1;
};

// Opens the regular file at `path`; `fd` stays closed when there is none.
// The link itself is looked at, not its target, and a FIFO or a device is
// never opened, so nothing here can wait.
HistoryTrouble OpenRegular(const std::string& path, Descriptor& fd) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) return IsMissing(errno) ? HistoryTrouble{} : Failed(errno);
  if (S_ISLNK(link.st_mode)) return {kSymbolicLink};
  if (!S_ISREG(link.st_mode)) return {kNotRegular};
  // O_NOFOLLOW and O_NONBLOCK in case it was replaced since.
  fd.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (IsMissing(errno)) return {};
    return errno == ELOOP ? HistoryTrouble{kSymbolicLink} : Failed(errno);
  }
  struct stat opened {};
  if (::fstat(fd.Get(), &opened) != 0) return Failed(errno);
  if (!S_ISREG(opened.st_mode)) return {kNotRegular};
  return {};
}

// Appends the bytes of `fd` from `offset` on, at most `count`, to `text`.
bool ReadAt(int fd, off_t offset, std::size_t count, std::string& text) {
  char block[16384];
  while (count > 0) {
    const ssize_t got = ::pread(fd, block, std::min(count, sizeof block), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(block, static_cast<std::size_t>(got));
    offset += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// Opens the history file at `path` and checks that it is one: `size` is its
// size, and `fd` stays closed when there is none.
HistoryTrouble OpenHistory(const std::string& path, Descriptor& fd, off_t& size) {
  const HistoryTrouble trouble = OpenRegular(path, fd);
  if (trouble.Any() || fd.Get() < 0) return trouble;
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) return Failed(errno);
  size = status.st_size;
  std::string start;
  if (!ReadAt(fd.Get(), 0, kHistoryCookie.size(), start)) return Failed(errno);
  return StartsAsHistory(start) ? HistoryTrouble{} : HistoryTrouble{kNotHistory};
}

}  // namespace

std::string HistoryPath(const char* xdgStateHome, const char* home) {
  if (IsAbsolute(xdgStateHome)) return std::string(xdgStateHome) + kUnderStateHome;
  if (home != nullptr && home[0] != '\0') return std::string(home) + kUnderHome;
  return {};
}

bool MakeParentDirectories(const std::string& path) {
  // Starts at 1 to skip the root slash and works downwards, because mkdir makes one level at a
  // time. "/a/b/history" makes "/a", then "/a/b", but not the file.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string directory = path.substr(0, slash);
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

LoadedHistory LoadHistoryFile(const std::string& path) {
  LoadedHistory loaded;
  Descriptor fd;
  off_t size = 0;
  loaded.trouble = OpenHistory(path, fd, size);
  if (loaded.trouble.Any() || fd.Get() < 0) return loaded;
  // The lines after the first; of a larger file, those that end in its
  // last kMostHistoryBytes, read from the line end before them.
  const off_t cookie = static_cast<off_t>(kHistoryCookie.size());
  const off_t window = static_cast<off_t>(kMostHistoryBytes) - cookie;
  const off_t from = size - cookie <= window ? cookie : size - window - 1;
  std::string lines;
  if (!ReadAt(fd.Get(), from, static_cast<std::size_t>(std::max<off_t>(size - from, 0)), lines)) {
    loaded.trouble = Failed(errno);
    return loaded;
  }
  if (from > cookie) {
    const std::size_t end = lines.find('\n');  // of the line the window began in
    lines.erase(0, end == std::string::npos ? lines.size() : end + 1);
  }
  loaded.entries = DecodeHistoryLines(lines);
  return loaded;
}

HistoryTrouble SaveHistoryFile(const std::string& path, const std::vector<std::string>& entries) {
  if (!MakeParentDirectories(path)) return Failed(errno);
  Descriptor fd;
  off_t size = 0;
  const HistoryTrouble trouble = OpenHistory(path, fd, size);
  if (trouble.Any()) return trouble;
  const int error = ReplaceFile(path, EncodeHistory(entries));
  return error != 0 ? Failed(error) : HistoryTrouble{};
}

}  // namespace derive::console
