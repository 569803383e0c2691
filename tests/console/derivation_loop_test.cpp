#include "derivation_loop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory_stream.h"

namespace derive::console {
namespace {

constexpr std::string_view kPrompt = "Give an expression to derive or type 'end' to exit: ";

// Hands out the given blocks, one per read, and notes at each read whether
// everything written so far had been flushed and ended with the prompt.
class WatchingSource final : public ByteSource {
 public:
  WatchingSource(std::vector<std::string> blocks, const MemoryByteSink& sink)
      : source_(std::move(blocks)), sink_(sink) {}

  std::size_t Read(std::span<char> buffer) override {
    ++reads_;
    if (!sink_.Unflushed().empty() || !sink_.Contents().ends_with(kPrompt)) {
      unflushedReads_.push_back(reads_);
    }
    return source_.Read(buffer);
  }

  [[nodiscard]] std::size_t Reads() const { return reads_; }
  // The reads (counted from 1) before which the prompt was not visible.
  [[nodiscard]] const std::vector<std::size_t>& UnflushedReads() const { return unflushedReads_; }

 private:
  MemoryByteSource source_;
  const MemoryByteSink& sink_;
  std::size_t reads_ = 0;
  std::vector<std::size_t> unflushedReads_;
};

struct FlushCase {
  const char* name;
  std::vector<std::string> blocks;
  std::size_t reads;    // the last one may report the end of input
  std::size_t flushes;  // one before each read, one at the end
};

const FlushCase kFlushCases[] = {
    {"OneLinePerRead", {"x*x\r\n", "7\r\n", "end\r\n"}, 3, 4},
    {"LinesInOneBlockAreAnsweredTogether", {"x*x\r\n7\n\r\nx"}, 2, 3},
    // The answer to "7" must be out before the read that waits for the
    // rest of "x*x".
    {"BlockEndsInsideALine", {"7\nx*", "x\r\n"}, 3, 4},
    {"CrLfSplitAcrossReads", {"x\r", "\n", "end\r", "\n"}, 3, 4},
};

TEST(DerivationLoop, OutputIsFlushedBeforeEveryRead) {
  for (const FlushCase& c : kFlushCases) {
    SCOPED_TRACE(c.name);
    MemoryByteSink sink;
    WatchingSource source(c.blocks, sink);
    EXPECT_EQ(RunDerivationLoop(source, sink), 0);
    EXPECT_EQ(source.UnflushedReads(), std::vector<std::size_t>{});
    EXPECT_EQ(source.Reads(), c.reads);
    EXPECT_EQ(sink.FlushCount(), c.flushes);
    EXPECT_EQ(sink.Unflushed(), "") << "all output is flushed when the loop ends";
  }
}

// The dialogue depends on the bytes of the input alone, not on how they are
// split into reads.
TEST(DerivationLoop, OutputDoesNotDependOnReadSizes) {
  const std::string inputs[] = {
      "x*x\r\n7\rx+5\n\n\r\r\nEND\r\nend\r\nx\r\n",
      std::string(300, 'x') + "\r\n" + std::string(255, '+') + "x\r\r\n\032" + "7\r\n",
      "x*sin(x)\r\n\032end\r\n",
      "x\r",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    MemoryByteSource whole(input);
    MemoryByteSink wholeOutput;
    RunDerivationLoop(whole, wholeOutput);
    for (const std::size_t readSize : {1, 2, 3}) {
      MemoryByteSource split(input, readSize);
      MemoryByteSink splitOutput;
      EXPECT_EQ(RunDerivationLoop(split, splitOutput), 0);
      EXPECT_EQ(splitOutput.Contents(), wholeOutput.Contents()) << "reads of " << readSize;
    }
  }
}

}  // namespace
}  // namespace derive::console
