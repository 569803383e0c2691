#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace derive::console {

namespace {

// The new file until it has taken the place of the old one: closed and
// removed with its holder unless it has.
class NewFile {
 public:
  explicit NewFile(std::string path) : path_(std::move(path)) {
    fd_ = mkostemp(path_.data(), O_CLOEXEC);
  }
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (fd_ != kNone && !renamed_) ::unlink(path_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  [[nodiscard]] int Fd() const { return fd_; }

  // close(2), whose error may be the first word of a failed write.
  bool Close() {
    const int fd = fd_;
    fd_ = kClosed;
    return ::close(fd) == 0;
  }

  bool RenameTo(const std::string& path) {
    renamed_ = ::rename(path_.c_str(), path.c_str()) == 0;
    return renamed_;
  }

 private:
  static constexpr int kNone = -1;    // mkostemp made no file
  static constexpr int kClosed = -2;  // made, and closed since

  std::string path_;
  int fd_ = kNone;
  bool renamed_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;  // no byte taken: no room
    return false;
  }
  return true;
}

}  // namespace

int ReplaceFile(const std::string& path, std::string_view bytes) {
  NewFile file(path + ".XXXXXX");
  if (file.Fd() < 0) return errno;
  // mkostemp gives 0600 less the umask; the mode is set all the same.
  if (::fchmod(file.Fd(), S_IRUSR | S_IWUSR) != 0) return errno;
  if (!WriteAll(file.Fd(), bytes)) return errno;
  if (::fsync(file.Fd()) != 0) return errno;
  if (!file.Close()) return errno;
  if (!file.RenameTo(path)) return errno;
  return 0;
}

}  // namespace derive::console
