// The engine and the console loop in process, timed with Google Benchmark.
//
//   derive_bench [--corpus=FILE] [benchmark options]
//
// The corpus is one input per line; it defaults to the file named at build
// time (DERIVE_CORPUS_FILE), or to $DERIVE_CORPUS when that is set.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "derivation_loop.h"
#include "derive/derive.h"
#include "derive/expr_string.h"
#include "derive/observer.h"
#include "memory_stream.h"

namespace {

using derive::ExprString;

std::string corpusPath = DERIVE_CORPUS_FILE;

// The corpus file as read, with the lines split out of it.
struct Corpus {
  std::string text;
  std::vector<ExprString> lines;
};

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus loaded;
    std::ifstream file(corpusPath, std::ios::binary);
    loaded.text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::string_view rest = loaded.text;
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      std::string_view line = rest.substr(0, end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      loaded.lines.emplace_back(line);
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return loaded;
  }();
  return corpus;
}

// Reports the time of one item: the benchmark's time divided by `items` per
// iteration (shown in seconds, with an SI prefix).
benchmark::Counter PerItem(std::size_t items) {
  return {static_cast<double>(items),
          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert};
}

// ---------------------------------------------------------------------------
// The corpus, one derivation after another.

void BM_DeriveCorpus(benchmark::State& state) {
  const std::vector<ExprString>& lines = TheCorpus().lines;
  derive::Engine engine;
  std::size_t failures = 0;
  for (auto _ : state) {
    failures = 0;
    for (const ExprString& line : lines) {
      derive::Derivation derivation = engine.Derive(line);
      benchmark::DoNotOptimize(derivation);
      failures += derivation.failed ? 1 : 0;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.counters["per_derivation"] = PerItem(lines.size());
  state.counters["inputs"] = static_cast<double>(lines.size());
  state.counters["failed"] = static_cast<double>(failures);
}
BENCHMARK(BM_DeriveCorpus)->MinTime(0.2);

// The same on an engine of its own, with and without an observer that
// hears every call and does nothing with it: what --steps costs the engine
// itself, and that no one pays for it who does not observe.
class SilentObserver final : public derive::DerivationObserver {
 public:
  void BeginPiece(std::string_view piece) override { benchmark::DoNotOptimize(piece); }
  void ApplyRule(const derive::AppliedRule& applied) override { benchmark::DoNotOptimize(applied); }
  void TakeShortcut(std::uint8_t shortcut) override { benchmark::DoNotOptimize(shortcut); }
  void DropTerm() override {}
  void EndPiece(std::string_view derivative, derive::FailureCause /*failure*/) override {
    benchmark::DoNotOptimize(derivative);
  }
};

void BM_DeriveCorpusOnEngine(benchmark::State& state) {
  const std::vector<ExprString>& lines = TheCorpus().lines;
  derive::Engine engine;
  SilentObserver observer;
  const bool observed = state.range(0) != 0;
  for (auto _ : state) {
    for (const ExprString& line : lines) {
      derive::Derivation derivation =
          observed ? engine.Derive(line.View(), observer) : engine.Derive(line.View());
      benchmark::DoNotOptimize(derivation);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.counters["per_derivation"] = PerItem(lines.size());
}
BENCHMARK(BM_DeriveCorpusOnEngine)->ArgName("observed")->Arg(0)->Arg(1)->MinTime(0.2);

// Each input timed on its own, in batches of kBatch derivations so that the
// clock's cost stays small beside one derivation. Reports the spread over
// the inputs of their mean time (ns): median, 90th percentile, the mean of
// the slowest tenth, and the slowest.
void BM_DeriveCorpusSpread(benchmark::State& state) {
  constexpr int kBatch = 8;
  const std::vector<ExprString>& lines = TheCorpus().lines;
  std::vector<double> totalNs(lines.size(), 0.0);
  derive::Engine engine;
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      for (int k = 0; k < kBatch; ++k) {
        derive::Derivation derivation = engine.Derive(lines[i]);
        benchmark::DoNotOptimize(derivation);
      }
      const auto stop = std::chrono::steady_clock::now();
      totalNs[i] += std::chrono::duration<double, std::nano>(stop - start).count();
    }
  }
  const double runs = static_cast<double>(state.iterations()) * kBatch;
  std::vector<double> meanNs(totalNs.size());
  std::transform(totalNs.begin(), totalNs.end(), meanNs.begin(),
                 [runs](double total) { return total / runs; });
  std::sort(meanNs.begin(), meanNs.end());
  const std::size_t n = meanNs.size();
  const std::size_t decileStart = n - std::max<std::size_t>(n / 10, 1);
  state.counters["median_ns"] = meanNs[n / 2];
  state.counters["p90_ns"] = meanNs[decileStart];
  state.counters["slowest10pct_mean_ns"] =
      std::accumulate(meanNs.begin() + static_cast<std::ptrdiff_t>(decileStart), meanNs.end(),
                      0.0) /
      static_cast<double>(n - decileStart);
  state.counters["max_ns"] = meanNs.back();
  state.counters["mean_ns"] =
      std::accumulate(meanNs.begin(), meanNs.end(), 0.0) / static_cast<double>(n);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size() * kBatch));
}
BENCHMARK(BM_DeriveCorpusSpread)->MinTime(0.2);

// ---------------------------------------------------------------------------
// Families of inputs over their size n, every input at most 255 characters.

// `prefix` n times, then `core`, then `suffix` n times.
std::string Wrapped(std::string_view prefix, std::int64_t n, std::string_view core,
                    std::string_view suffix) {
  std::string text;
  for (std::int64_t i = 0; i < n; ++i) text += prefix;
  text += core;
  for (std::int64_t i = 0; i < n; ++i) text += suffix;
  return text;
}

// Derives `input` in a loop; the derivation must fail or succeed as told.
void DeriveFamilyMember(benchmark::State& state, const std::string& input, bool mustFail) {
  if (input.size() > ExprString::kCapacity) {
    state.SkipWithError("input longer than 255 characters");
    return;
  }
  const ExprString expression(input);
  derive::Engine engine;
  bool failed = false;
  for (auto _ : state) {
    derive::Derivation derivation = engine.Derive(expression);
    failed = derivation.failed;
    benchmark::DoNotOptimize(derivation);
  }
  if (failed != mustFail) {
    state.SkipWithError(mustFail ? "the derivation was expected to fail" : "the derivation failed");
  }
  state.SetComplexityN(state.range(0));
  state.counters["input_chars"] = static_cast<double>(input.size());
}

// x+x+...+x: n terms; the derivative 1+1+...+1 is as long as the input.
void BM_SumOfTerms(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  DeriveFamilyMember(state, Wrapped("x+", n - 1, "x", ""), false);
}
BENCHMARK(BM_SumOfTerms)->DenseRange(8, 128, 8)->Complexity()->MinTime(0.1);

// x*x*...*x: n factors. The product rule writes v+u*v' for u*v, so the
// derivative grows with the square of n and passes 255 characters beyond
// twelve factors: the family stops there.
void BM_ProductOfFactors(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  DeriveFamilyMember(state, Wrapped("x*", n - 1, "x", ""), false);
}
BENCHMARK(BM_ProductOfFactors)->DenseRange(1, 12)->Complexity()->MinTime(0.1);

// 2*2*...*2*x: n factors, constants first. Each constant factor is carried
// over as it stands, so the derivative 2*...*2 grows only linearly and the
// family runs up to the full 255 characters.
void BM_ConstantFactors(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  DeriveFamilyMember(state, Wrapped("2*", n - 1, "x", ""), false);
}
BENCHMARK(BM_ConstantFactors)->DenseRange(8, 128, 8)->Complexity()->MinTime(0.1);

// sin(sin(...sin(x)...)): n nested functions. The chain rule repeats the
// inner text in every factor, cos(sin(sin(x)))*cos(sin(x))*cos(x), so the
// derivative grows with the square of n and passes 255 characters beyond
// nine levels. The valid depths are timed here, the failing ones below.
void BM_NestedFunctions(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  DeriveFamilyMember(state, Wrapped("sin(", n, "x", ")"), false);
}
BENCHMARK(BM_NestedFunctions)->DenseRange(1, 9)->Complexity()->MinTime(0.1);

// The same family from ten levels up to the 255-character limit (50
// levels), where every derivation fails: how fast a failure unwinds.
void BM_NestedFunctionsFailing(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  DeriveFamilyMember(state, Wrapped("sin(", n, "x", ")"), true);
}
BENCHMARK(BM_NestedFunctionsFailing)->DenseRange(10, 50, 5)->Complexity()->MinTime(0.1);

// ((...(x)...)): n nested parentheses around x; the derivative is 1.
void BM_NestedParentheses(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  DeriveFamilyMember(state, Wrapped("(", n, "x", ")"), false);
}
BENCHMARK(BM_NestedParentheses)->DenseRange(8, 127, 17)->Complexity()->MinTime(0.1);

// ---------------------------------------------------------------------------
// The console loop in process: the corpus and "end" as one block of input,
// the output into a fixed block that is overwritten when it is full, as the
// program's own output block is when it is written out.

class BlockSink final : public derive::console::ByteSink {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

  BlockSink() : block_(kBlockBytes) {}

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      if (held_ == block_.size()) held_ = 0;
      const std::size_t count = std::min(bytes.size(), block_.size() - held_);
      std::memcpy(block_.data() + held_, bytes.data(), count);
      held_ += count;
      total_ += count;
      bytes.remove_prefix(count);
    }
  }
  void Flush() override { benchmark::ClobberMemory(); }

  [[nodiscard]] std::size_t Total() const { return total_; }

 private:
  std::vector<char> block_;
  std::size_t held_ = 0;
  std::size_t total_ = 0;
};

void BM_ConsoleLoop(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  std::string input = corpus.text;
  if (!input.empty() && input.back() != '\n') input += '\n';
  input += "end\n";
  const std::size_t lines = corpus.lines.size() + 1;
  BlockSink sink;
  for (auto _ : state) {
    state.PauseTiming();
    derive::console::MemoryByteSource source(input);
    state.ResumeTiming();
    const int code = derive::console::RunDerivationLoop(source, sink);
    benchmark::DoNotOptimize(code);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
  state.counters["per_line"] = PerItem(lines);
  state.counters["output_bytes_per_line"] =
      static_cast<double>(sink.Total()) / static_cast<double>(state.iterations() * lines);
}
BENCHMARK(BM_ConsoleLoop)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
  if (const char* fromEnvironment = std::getenv("DERIVE_CORPUS")) corpusPath = fromEnvironment;
  // --corpus=FILE is ours; everything else goes to the benchmark library.
  constexpr std::string_view kCorpusOption = "--corpus=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kCorpusOption)) {
      corpusPath = std::string(argument.substr(kCorpusOption.size()));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (TheCorpus().lines.empty()) {
    std::fprintf(stderr, "derive_bench: no corpus lines in %s\n", corpusPath.c_str());
    return 1;
  }
  benchmark::AddCustomContext("corpus", corpusPath);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
