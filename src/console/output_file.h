#pragma once

#include <sys/types.h>

#include <string_view>

namespace derive::console {

// What is said of an input that is the file standard output writes to.
inline constexpr std::string_view kInputIsOutput = "input file is output file";

// Standard output, when it is a regular file. An input that is that same
// file would read back what derive writes to it and grow without end, so
// it is refused before it is read, however the output was opened.
class OutputFile {
 public:
  // Standard output as it is now.
  static OutputFile OfStandardOutput();

  // Whether `fd` is open on the regular file that standard output writes to.
  [[nodiscard]] bool IsOpenOn(int fd) const;

 private:
  bool regular_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace derive::console
