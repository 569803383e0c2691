#include <unistd.h>

#include "derivation_loop.h"
#include "fd_stream.h"

int main() {
  derive::console::FdByteSource input(STDIN_FILENO);
  derive::console::FdByteSink output(STDOUT_FILENO);
  return derive::console::RunDerivationLoop(input, output);
}
