// Neither a derivation nor a console cycle asks the system for memory: the
// engine works in bounded texts and its fixed scratch pool, the console in
// the block its line reader takes once. Every global operator new and delete
// of this program is replaced by a counting one to check that.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/functions.h"
#include "derivation_loop.h"
#include "derive/derive.h"
#include "derive/expr_string.h"

namespace {

// Both counters are constant-initialized, so they are ready before any initializer of another
// global object calls new. Relaxed order is enough, as they are plain tallies and no other data is
// published through them.
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> releases{0};

// Counts the request even when malloc fails, and reports failure as null, so that the throwing and
// the nothrow operators can share it. A request for 0 bytes becomes 1, because malloc(0) may
// return null, which OrThrow would take for a lack of memory.
void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // posix_memalign takes only powers of two that are multiples of the pointer size, so a smaller
  // alignment is raised: with 8-byte pointers, 4 becomes 8. Its blocks are given back with free,
  // which lets Release serve both kinds.
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  void* block = nullptr;
  return posix_memalign(&block, align, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

void Release(void* block) {
  // Deleting null is legal and gives nothing back. Counting it would break the balance of
  // allocations and releases that the console test checks.
  if (block == nullptr) return;
  releases.fetch_add(1, std::memory_order_relaxed);
  std::free(block);
}

void* OrThrow(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

// All forms are replaced together: a block taken from malloc here must come back to free, and a
// form left out would escape the count.
void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return OrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return OrThrow(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
// The sized forms ignore the size, since free needs only the pointer.
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(block);
}

namespace derive {
namespace {

struct Counts {
  std::size_t allocations;
  std::size_t releases;
  friend bool operator==(const Counts&, const Counts&) = default;
};

// The two loads are separate, so the pair is exact only while no other thread allocates between
// them.
Counts Now() {
  return {allocations.load(std::memory_order_relaxed), releases.load(std::memory_order_relaxed)};
}

// GoogleTest finds this overload through the argument's namespace, so a failed comparison reads "3
// new, 1 delete".
void PrintTo(const Counts& counts, std::ostream* out) {
  *out << counts.allocations << " new, " << counts.releases << " delete";
}

// `prefix` n times, then `core`, then `suffix` n times.
std::string Wrapped(std::string_view prefix, int n, std::string_view core,
                    std::string_view suffix = "") {
  // The long cases come to 255 characters: 127 times "x+" and a final "x" make 254 + 1, and 127
  // parentheses on each side of "x" make 127 + 1 + 127.
  std::string text;
  for (int i = 0; i < n; ++i) text += prefix;
  text += core;
  for (int i = 0; i < n; ++i) text += suffix;
  return text;
}

// One expression, with whether its derivation is expected to report failure. The name becomes part
// of a test name, so it must be unique and hold only letters, digits and underscores.
struct DeriveCase {
  std::string name;
  std::string input;
  bool fails;
};

std::vector<DeriveCase> DeriveCases() {
  std::vector<DeriveCase> cases = {
      {"Empty", "", true},
      {"Constant", "7", false},
      {"StopWord", "end", false},
      {"Polynomial", "3*x^2-2*x+1", false},
      {"ProductOfFunctions", "x*sin(x)", false},
      {"Quotient", "(x+1)/(x-1)", false},
      {"NumericExponent", "x^0.5", false},
      {"NegativeExponentWithExponentPart", "x^-2.5E-3", false},
      {"ManyDigitExponent", "x^12345.678901234567891", false},
      {"SymbolicExponent", "(x+a)^n", false},
      {"VariableExponent", "x^sin(x)", false},
      {"EulerBase", "e^(2*x)", false},
      {"ConstantBase", "2^x", false},
      {"FunctionsWithoutParentheses", "lnlnsinx", false},
      {"NestedFunctions", "arctan(sqrt(ln(x)))", false},
      {"LeadingPointAndSpaces", " .5*x ^ 2 + 1", false},
      {"SignAfterOperator", "x*-2+x^-1", false},
      {"UnknownName", "foo(x)", false},
      {"LongSum", Wrapped("x+", 127, "x"), false},
      {"DeepParentheses", Wrapped("(", 127, "x", ")"), false},
      {"DerivativePastTheLimit", Wrapped("x*", 19, "x"), true},
      {"TenNestedSines", Wrapped("sin(", 10, "x", ")"), true},
      {"DeepestLn", Wrapped("ln", 127, "x"), true},
  };
  for (const derive::catalog::Function& function : derive::catalog::kFunctions) {
    cases.push_back(
        {Wrapped("Function_", 1, function.name), Wrapped(function.name, 1, "(x/2+1)"), false});
  }
  return cases;
}

void PrintTo(const DeriveCase& c, std::ostream* out) { *out << c.name << ": \"" << c.input << '"'; }

class NoAllocation : public ::testing::TestWithParam<DeriveCase> {
 protected:
  // The engine takes its pool when it is made; whatever else it sets up on
  // first use is set up here.
  static void SetUpTestSuite() {
    engine_ = std::make_unique<Engine>();
    for (const char* input : {"x*sin(x)", "x^2.5", "(x+1)/lnx"}) {
      static_cast<void>(engine_->Derive(ExprString(input)));
    }
  }
  static void TearDownTestSuite() { engine_.reset(); }

  static std::unique_ptr<Engine> engine_;
};

std::unique_ptr<Engine> NoAllocation::engine_;

TEST_P(NoAllocation, Derivation) {
  const DeriveCase& c = GetParam();
  const ExprString input(c.input);
  ASSERT_EQ(input.Length(), c.input.size()) << "the input must fit in a text";
  const Counts before = Now();
  const Derivation derivation = engine_->Derive(input);
  const Counts after = Now();
  EXPECT_EQ(after, before);
  EXPECT_EQ(derivation.failed, c.fails) << derivation.text.View();
}

INSTANTIATE_TEST_SUITE_P(Inputs, NoAllocation, ::testing::ValuesIn(DeriveCases()),
                         [](const ::testing::TestParamInfo<DeriveCase>& info) {
                           return info.param.name;
                         });

// Input from a string in place, at most `maxRead` bytes a read, noting the
// allocation counts at every read. Reads nothing into memory of its own.
class CountingSource final : public console::ByteSource {
 public:
  CountingSource(std::string_view input, std::size_t maxRead) : rest_(input), maxRead_(maxRead) {
    // Room for every count is taken up front, since a growing vector would allocate between reads
    // and spoil the measurement. For 15 bytes in reads of 7, 15 / 7 + 2 = 4 covers the reads of 7,
    // 7, 1 and 0 bytes. This supposes buffers of at least maxRead bytes; maxRead must not be 0.
    atReads_.reserve(input.size() / maxRead + 2);
  }

  std::size_t Read(std::span<char> buffer) override {
    // The counts are noted on entry, so they show what the caller did up to this read.
    atReads_.push_back(Now());
    const std::size_t count = std::min({buffer.size(), maxRead_, rest_.size()});
    std::memcpy(buffer.data(), rest_.data(), count);
    rest_.remove_prefix(count);
    return count;
  }

  [[nodiscard]] const std::vector<Counts>& AtReads() const { return atReads_; }

 private:
  // A view of the caller's string, which must outlive the source.
  std::string_view rest_;
  std::size_t maxRead_;
  std::vector<Counts> atReads_;
};

// Output into a fixed block, of which it keeps the first bytes written.
class FixedSink final : public console::ByteSink {
 public:
  explicit FixedSink(std::size_t bytes) : block_(bytes) {}

  void Write(std::string_view bytes) override {
    // held_ never exceeds the block's size, so the subtraction cannot wrap. Bytes that don't fit
    // are dropped but still counted in written_: a 5-byte block given "abc" and "def" keeps
    // "abcde" and reports 6 written.
    const std::size_t count = std::min(bytes.size(), block_.size() - held_);
    std::memcpy(block_.data() + held_, bytes.data(), count);
    held_ += count;
    written_ += bytes.size();
  }
  void Flush() override {}

  [[nodiscard]] std::string_view Kept() const { return {block_.data(), held_}; }
  [[nodiscard]] std::size_t Written() const { return written_; }

 private:
  std::vector<char> block_;
  std::size_t held_ = 0;
  std::size_t written_ = 0;
};

// Counts occurrences that don't overlap. The piece must not be empty, or the search would never
// move on.
std::size_t Occurrences(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

// From its first read of the input to its return, the loop neither takes
// nor gives back memory, over cycles of every kind: derivatives, failures,
// empty derivatives, blank and over-long lines, and reads that end inside a
// line.
TEST(NoAllocationConsole, CyclesAfterSetUp) {
  const std::vector<DeriveCase> cases = DeriveCases();
  const char* const lineEnds[] = {"\n", "\r\n", "\r"};
  std::string input;
  std::size_t lines = 0;
  for (const DeriveCase& c : cases) {
    if (c.input == "end") continue;  // comes last
    input += c.input;
    input += lineEnds[lines++ % std::size(lineEnds)];
  }
  input.append(300, 'x');
  input += "\n\n";
  lines += 2;
  input += "end\r\n";
  ++lines;

  for (const std::size_t maxRead : {std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(testing::Message() << "reads of at most " << maxRead << " bytes");
    CountingSource source(input, maxRead);
    FixedSink sink(std::size_t{256} * 1024);
    // The engine takes its pool when it is made, before the loop starts.
    LineScratch scratch;
    console::DialogueSettings settings;
    settings.scratch = &scratch;
    const Counts before = Now();
    EXPECT_EQ(console::RunDerivationLoop(source, sink, settings), 0);
    const Counts after = Now();

    ASSERT_FALSE(source.AtReads().empty());
    const Counts setUp = source.AtReads().front();
    for (std::size_t read = 0; read < source.AtReads().size(); ++read) {
      ASSERT_EQ(source.AtReads()[read], setUp) << "by read " << read + 1;
    }
    EXPECT_EQ(after.allocations, setUp.allocations);
    // What the setup took is all given back at the end.
    EXPECT_EQ(after.releases - before.releases, setUp.allocations - before.allocations);

    ASSERT_LT(sink.Written(), std::size_t{256} * 1024);
    EXPECT_EQ(Occurrences(sink.Kept(), "Give an expression"), lines);
    EXPECT_TRUE(sink.Kept().ends_with("f(x) = end\r\nf'(x) = 0\r\n"));
  }
}

}  // namespace
}  // namespace derive
