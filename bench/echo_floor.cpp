// The I/O floor of the console program: reads standard input line by line
// with the program's own block reader and writes every line back as
// "f(x) = LINE" CR LF through the program's block writer, flushing before
// each read as the program does, until the line "end" or the end of the
// input. What the program costs beyond this is the derivation and its
// second line.

#include <unistd.h>

#include <cstddef>
#include <span>
#include <string_view>

#include "derive/expr_string.h"
#include "fd_stream.h"
#include "flushing_source.h"
#include "line_reader.h"

int main() {
  derive::console::FdByteSource input(STDIN_FILENO);
  derive::console::FdByteSink output(STDOUT_FILENO);
  derive::console::FlushingSource flushingInput(input, output);
  derive::console::LineReader reader(flushingInput);
  derive::ExprString line;
  while (reader.ReadLine(line)) {
    output.Write("f(x) = ");
    output.Write(line.View());
    output.Write("\r\n");
    if (line == std::string_view("end")) break;
  }
  output.Flush();
  return 0;
}
