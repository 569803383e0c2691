// What -s costs beside the plain derivation, line by line of the corpus.
//
//   derive_simplify_cost [CORPUS] [ROUNDS]
//
// Each line is derived by one Engine, and its derivative simplified in one
// arena, ROUNDS times (20 unless told); the fastest round of each counts.
// Prints the plain derivation's time a line, the simplifier's on top of it,
// their ratio, and the lines whose simplification took longest.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "derive/derive.h"
#include "simplify.h"

namespace {

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration d) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

struct Cost {
  std::string line;
  double derive = 0;
  double simplify = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : DERIVE_CORPUS_FILE;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  std::ifstream in(path);
  std::vector<Cost> costs;
  derive::Engine engine;
  derive::simplify::Arena arena;
  for (std::string line; std::getline(in, line);) {
    Cost cost{line, 1e18, 1e18};
    for (int round = 0; round < rounds; ++round) {
      const Clock::time_point start = Clock::now();
      const derive::Derivation d = engine.Derive(line);
      const Clock::time_point derived = Clock::now();
      if (!d.failed) {
        const auto simplified = derive::simplify::Simplified(arena, d.text.View());
        (void)simplified;
      }
      const Clock::time_point done = Clock::now();
      cost.derive = std::min(cost.derive, Nanoseconds(derived - start));
      cost.simplify = std::min(cost.simplify, Nanoseconds(done - derived));
    }
    costs.push_back(std::move(cost));
  }
  if (costs.empty()) return 1;
  double derive = 0;
  double simplify = 0;
  for (const Cost& c : costs) {
    derive += c.derive;
    simplify += c.simplify;
  }
  const auto n = static_cast<double>(costs.size());
  std::printf("lines: %zu\n", costs.size());
  std::printf("plain derivation: %.2f us a line\n", derive / n / 1000);
  std::printf("-s (derivation and simplifier): %.2f us a line, %.1f times the plain\n",
              (derive + simplify) / n / 1000, (derive + simplify) / derive);
  std::sort(costs.begin(), costs.end(),
            [](const Cost& a, const Cost& b) { return a.simplify > b.simplify; });
  std::printf("slowest lines (simplifier alone):\n");
  for (std::size_t i = 0; i < 5 && i < costs.size(); ++i) {
    std::printf("  %8.1f us  %s\n", costs[i].simplify / 1000, costs[i].line.c_str());
  }
  return 0;
}
