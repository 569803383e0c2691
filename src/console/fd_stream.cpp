#include "fd_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace derive::console {

namespace {

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

bool AwaitReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  for (;;) {
    // An error or a hang-up on the descriptor counts as ready: the next
    // read or write then reports it.
    if (poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

std::size_t FdByteSource::Read(std::span<char> buffer) {
  if (buffer.empty() || error_ != 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (WouldBlock(errno) && AwaitReady(fd_, POLLIN)) continue;
    error_ = errno;
    return 0;
  }
}

FdByteSink::FdByteSink(int fd, std::size_t blockBytes)
    : fd_(fd), blockBytes_(blockBytes > 0 ? blockBytes : 1), block_(new char[blockBytes_]) {}

FdByteSink::~FdByteSink() { Flush(); }

void FdByteSink::Write(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may hold no pointer at all
  if (bytes.size() > blockBytes_ - held_) {
    Flush();
    // Whatever would fill a block on its own goes straight out.
    if (bytes.size() >= blockBytes_) {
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
  while (error_ == 0 && !bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && WouldBlock(errno) && AwaitReady(fd_, POLLOUT)) continue;
    // write(2) takes no byte of a non-empty buffer only on a device that
    // has no room; report it as such rather than loop.
    error_ = put < 0 ? errno : ENOSPC;
  }
}

}  // namespace derive::console
