/*
 * Identifies standard output by device and inode, so another descriptor can be matched to it.
 */
#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace derive::console {

OutputFile OutputFile::OfStandardOutput() {
  OutputFile output;
  struct stat status {};
  // A pipe or terminal leaves regular_ false, and IsOpenOn then answers false.
  if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return output;
  output.regular_ = true;
  output.device_ = status.st_dev;
  output.inode_ = status.st_ino;
  return output;
}

bool OutputFile::IsOpenOn(int fd) const {
  if (!regular_) return false;
  struct stat status {};
  return fstat(fd, &status) == 0 && status.st_dev == device_ && status.st_ino == inode_;
}

}  // namespace derive::console
