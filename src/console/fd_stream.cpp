#include "fd_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace derive::console {

std::size_t FdByteSource::Read(std::span<char> buffer) {
  if (buffer.empty()) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

FdByteSink::FdByteSink(int fd) : fd_(fd), block_(new char[kBlockBytes]) {}

FdByteSink::~FdByteSink() { Flush(); }

void FdByteSink::Write(std::string_view bytes) {
  if (bytes.size() > kBlockBytes - held_) {
    Flush();
    // Whatever would fill a block on its own goes straight out.
    if (bytes.size() >= kBlockBytes) {
      WriteThrough(bytes);
      return;
    }
  }
  std::memcpy(block_.get() + held_, bytes.data(), bytes.size());
  held_ += bytes.size();
}

void FdByteSink::Flush() {
  WriteThrough({block_.get(), held_});
  held_ = 0;
}

void FdByteSink::WriteThrough(std::string_view bytes) {
  while (!broken_ && !bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      broken_ = true;
    }
  }
}

}  // namespace derive::console
