#include "memory_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace derive::console {

MemoryByteSource::MemoryByteSource(std::string input, std::size_t max_read) : max_read_(max_read) {
  blocks_.push_back(std::move(input));
}

MemoryByteSource::MemoryByteSource(std::vector<std::string> blocks, std::size_t max_read)
    : blocks_(std::move(blocks)), max_read_(max_read) {}

std::size_t MemoryByteSource::Read(std::span<char> buffer) {
  ++read_count_;
  while (block_ < blocks_.size() && offset_ == blocks_[block_].size()) {
    ++block_;
    offset_ = 0;
  }
  if (block_ == blocks_.size()) return 0;
  const std::string& block = blocks_[block_];
  const std::size_t count = std::min({buffer.size(), max_read_, block.size() - offset_});
  std::memcpy(buffer.data(), block.data() + offset_, count);
  offset_ += count;
  bytes_read_ += count;
  return count;
}

}  // namespace derive::console
