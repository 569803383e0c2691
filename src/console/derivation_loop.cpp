#include "derivation_loop.h"

#include <cstddef>
#include <span>
#include <string_view>

#include "derive/derive.h"
#include "derive/expr_string.h"
#include "line_reader.h"

namespace derive::console {

namespace {

constexpr std::string_view kPrompt = "Give an expression to derive or type 'end' to exit: ";
constexpr std::string_view kEchoStart = "f(x) = ";
constexpr std::string_view kResultStart = "f'(x) = ";
constexpr std::string_view kFailureLine = "ERROR";
constexpr std::string_view kStopWord = "end";
constexpr std::string_view kLineEnd = "\r\n";

// Flushes the output before every read of the input: any read may wait, and
// the user must see the prompt, and the answers to the lines that came with
// it, before typing. That covers a read in the middle of a line too, when a
// block ended inside it. Input that is already there is answered in whole
// blocks.
class FlushingSource final : public ByteSource {
 public:
  FlushingSource(ByteSource& input, ByteSink& output) : input_(input), output_(output) {}
  std::size_t Read(std::span<char> buffer) override {
    output_.Flush();
    return input_.Read(buffer);
  }

 private:
  ByteSource& input_;
  ByteSink& output_;
};

}  // namespace

int RunDerivationLoop(ByteSource& input, ByteSink& output) {
  FlushingSource flushingInput(input, output);
  LineReader reader(flushingInput);
  ExprString InputLine;
  ExprString DerivativeText;
  bool LineFailed = false;
  for (;;) {
    LineFailed = false;
    output.Write(kPrompt);
    if (!reader.ReadLine(InputLine)) {
      output.Write(kLineEnd);
      output.Flush();
      return 0;
    }

    DerivativeText = DeriveExpression(InputLine, LineFailed);
    if (LineFailed) {
      output.Write(kFailureLine);
      output.Write(kLineEnd);
    } else {
      output.Write(kEchoStart);
      output.Write(InputLine.View());
      output.Write(kLineEnd);
      if (!DerivativeText.Empty()) {
        output.Write(kResultStart);
        output.Write(DerivativeText.View());
        output.Write(kLineEnd);
      }
    }

    if (InputLine == kStopWord) {
      output.Flush();
      return 0;
    }
  }
}

}  // namespace derive::console
