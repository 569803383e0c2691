// A search for the input that takes the most of the thread's real stack:
// each candidate runs on a thread whose stack was painted with a pattern,
// the untouched paint tells the high-water mark, and the inputs are grown
// toward the worst found. The worst must fit the small stack the engine
// promises, with room to spare for the thread's own start.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "derive/derive.h"
#include "rules/function_table.h"
#include "small_stack.h"

namespace derive {
namespace {

// Room the derivation leaves untouched beyond what the thread's own start
// takes, for what the measure cannot see (a signal's frame, say).
constexpr std::size_t kSlack = 1024;

constexpr unsigned char kPaint = 0xA5;
constexpr std::size_t kPaintedBytes = std::size_t{1024} * 1024;

// A painted stack of its own, with an inaccessible page below it, so that an
// overflow stops the test rather than writing over the heap.
class PaintedStack {
 public:
  PaintedStack() {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    mapped_ = mmap(nullptr, kPaintedBytes + page_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped_ == MAP_FAILED) {
      mapped_ = nullptr;
      return;
    }
    mprotect(mapped_, page_, PROT_NONE);
  }
  ~PaintedStack() {
    if (mapped_ != nullptr) munmap(mapped_, kPaintedBytes + page_);
  }
  PaintedStack(const PaintedStack&) = delete;
  PaintedStack& operator=(const PaintedStack&) = delete;

  [[nodiscard]] bool Usable() const { return mapped_ != nullptr; }
  [[nodiscard]] unsigned char* Low() const { return static_cast<unsigned char*>(mapped_) + page_; }

  // Runs `body(argument)` on a thread of this stack; returns the bytes of
  // it that were ever written, from its top, or 0 when no thread started.
  std::size_t HighWater(void* (*body)(void*), void* argument) {
    std::memset(Low(), kPaint, kPaintedBytes);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return 0;
    pthread_t thread;
    const bool started = pthread_attr_setstack(&attributes, Low(), kPaintedBytes) == 0 &&
                         pthread_create(&thread, &attributes, body, argument) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return 0;
    pthread_join(thread, nullptr);
    std::size_t untouched = 0;
    while (untouched < kPaintedBytes && Low()[untouched] == kPaint) ++untouched;
    return kPaintedBytes - untouched;
  }

 private:
  std::size_t page_ = 0;
  void* mapped_ = nullptr;
};

struct DeriveRun {
  std::string input;
  Derivation derivation;
};

void* DeriveOne(void* run) {
  auto* const r = static_cast<DeriveRun*>(run);
  Engine engine;
  r->derivation = engine.Derive(std::string_view(r->input));
  return nullptr;
}

void* Idle(void* /*unused*/) { return nullptr; }

std::string Repeat(std::string_view piece, std::size_t length) {
  std::string text;
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

// The pieces one after the other. (Appended: GCC 12 warns falsely about
// chains of operator+ on strings.)
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

// Shapes that are deep in every way the rules recurse: the known worst,
// chains of every operator, nested groups and every function.
std::vector<std::string> Seeds() {
  std::vector<std::string> seeds = {
      Joined({"x", Repeat("//x", 193)}),
      Joined({"x", Repeat("/-x", 254)}),
      Joined({"x", Repeat("/x", 254)}),
      Joined({"x", Repeat("*x", 254)}),
      Joined({"x", Repeat("^x", 254)}),
      Joined({Repeat("e^", 254), "x"}),
      Joined({Repeat("-(", 168), "x", Repeat(")", 84)}),
      Joined({Repeat("(", 127), "x", Repeat(")", 127)}),
      Joined({Repeat("x^(", 189), "x", Repeat(")", 63)}),
      Joined({Repeat("x/(", 189), "x", Repeat(")", 63)}),
      Joined({Repeat("2^(", 189), "x", Repeat(")", 63)}),
  };
  for (const FunctionRule& rule : kFunctionRules) {
    seeds.push_back(Joined({Repeat(rule.name, 254), "x"}));
    const std::size_t wrapped = 254 / (rule.name.size() + 2);
    const std::string open = Joined({rule.name, "("});
    seeds.push_back(Joined({Repeat(open, wrapped * open.size()), "x", Repeat(")", wrapped)}));
  }
  return seeds;
}

// One step of the climb: a piece of text put in, taken out or swapped.
std::string Mutate(const std::string& input, std::mt19937& random) {
  static constexpr std::array<std::string_view, 14> kPieces = {
      "x", "/", "-", "+", "*", "^", "(", ")", "e^", "2", "ln", "sin", "/-x", "//x"};
  std::string text = input;
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::string_view piece = kPieces[pick(kPieces.size())];
  const std::size_t at = pick(text.size() + 1);
  switch (pick(3)) {
    case 0:
      text.insert(at, piece);
      break;
    case 1:
      if (at < text.size()) text.erase(at, std::min(piece.size(), text.size() - at));
      break;
    default:
      text.replace(std::min(at, text.size()), piece.size(), piece);
      break;
  }
  if (text.size() > ExprString::kCapacity) text.resize(ExprString::kCapacity);
  return text.empty() ? input : text;
}

struct Measured {
  std::string input;
  std::size_t bytes = 0;
};

class StackSearch : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(DERIVE_STACK_SANITIZED)
    GTEST_SKIP() << "the sanitizers keep their own records on the stack";
#endif
    ASSERT_TRUE(stack_.Usable());
    start_ = stack_.HighWater(Idle, nullptr);
    ASSERT_GT(start_, 0U);
  }

  // The stack the derivation of `input` took beyond the thread's start.
  std::size_t Measure(const std::string& input) {
    DeriveRun run{input, {}};
    const std::size_t bytes = stack_.HighWater(DeriveOne, &run);
    return bytes > start_ ? bytes - start_ : 0;
  }

  PaintedStack stack_;
  std::size_t start_ = 0;
};

TEST_F(StackSearch, TheDeepestInputFoundFitsTheSmallStack) {
  std::vector<Measured> pool;
  for (const std::string& seed : Seeds()) pool.push_back({seed, Measure(seed)});
  std::sort(pool.begin(), pool.end(),
            [](const Measured& a, const Measured& b) { return a.bytes > b.bytes; });
  // Climbs from the deepest few seeds; a step is kept when it goes no
  // shallower, so the climb crosses plateaus.
  std::mt19937 random(20);
  constexpr std::size_t kClimbers = 4;
  // Longer climbs by hand: DERIVE_STACK_SEARCH_STEPS=5000.
  const char* const stepsWanted = std::getenv("DERIVE_STACK_SEARCH_STEPS");
  const int steps = stepsWanted != nullptr ? std::atoi(stepsWanted) : 150;
  Measured worst = pool.front();
  for (std::size_t c = 0; c < kClimbers && c < pool.size(); ++c) {
    Measured current = pool[c];
    for (int step = 0; step < steps; ++step) {
      const std::string next = Mutate(current.input, random);
      const std::size_t bytes = Measure(next);
      if (bytes >= current.bytes) current = {next, bytes};
    }
    if (current.bytes > worst.bytes) worst = current;
  }
  const std::size_t room = SmallStackBytes() - start_ - kSlack;
  std::printf("deepest stack found: %zu bytes (of %zu; the thread's start took %zu), for %s\n",
              worst.bytes, room, start_, worst.input.c_str());
  std::fflush(stdout);
  EXPECT_LE(worst.bytes, room) << worst.input;
  // And on a thread of the small stack itself, it derives as on this one.
  DeriveRun small{worst.input, {}};
  ASSERT_TRUE(RunOnSmallStack(DeriveOne, &small));
  Engine engine;
  const Derivation here = engine.Derive(std::string_view(worst.input));
  EXPECT_EQ(small.derivation.failed, here.failed);
  EXPECT_EQ(small.derivation.text, here.text);
}

}  // namespace
}  // namespace derive
