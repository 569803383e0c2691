// Drives the engine with arbitrary bytes and the console loop with arbitrary
// multi-line input, and stops at the first broken invariant.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "derivation_loop.h"
#include "derive/derive.h"
#include "memory_stream.h"
#include "text/resource_guard.h"

namespace {

// The fuzzer reports the input that made a check abort.
void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}

// Ten nested sines: a derivation that fails, its derivative being too long.
std::string FailingInput() {
  std::string text = "x";
  for (int i = 0; i < 10; ++i) text = "sin(" + text + ")";
  return text;
}

struct Derived {
  bool failed;
  std::string text;
};

Derived Derive(std::string_view input) {
  bool failed = false;
  const derive::ExprString result = derive::DeriveExpression(derive::ExprString(input), failed);
  Require(!failed || result.Empty(), "a failure comes with the empty result");
  Require(result.Length() <= derive::ExprString::kCapacity, "a result has at most 255 characters");
  Require(derive::FreeHeap() == derive::kHeapBytes, "every scratch block is back in the pool");
  Require(derive::FreeStack() == derive::kStackBytes, "the stack budget is whole again");
  return {failed, std::string(result.View())};
}

std::string RunConsole(std::string_view input, std::size_t maxRead) {
  derive::console::MemoryByteSource source{std::string(input), maxRead};
  derive::console::MemoryByteSink sink;
  Require(derive::console::RunDerivationLoop(source, sink) == 0, "the loop exits with code 0");
  Require(derive::FreeHeap() == derive::kHeapBytes, "every scratch block is back in the pool");
  Require(derive::FreeStack() == derive::kStackBytes, "the stack budget is whole again");
  return sink.Contents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The first line as one expression, derived again after an unrelated
  // derivation that fails: nothing may leak from one call to the next.
  const std::string_view line = bytes.substr(0, derive::ExprString::kCapacity);
  const Derived first = Derive(line);
  static const std::string failing = FailingInput();
  Require(Derive(failing).failed, "the failing input fails");
  const Derived again = Derive(line);
  Require(first.failed == again.failed && first.text == again.text,
          "the same input gives the same output");

  // The whole input as a console session, once in one block and once a few
  // bytes at a time: the transcript must not depend on how input arrives.
  const std::string whole = RunConsole(bytes, bytes.size() + 1);
  const std::string trickled = RunConsole(bytes, 3);
  Require(whole == trickled, "the transcript does not depend on the read sizes");
  return 0;
}
