// Writes the golden records: derives every input that make_inputs.py lists
// with the working tree's engine. tests/golden/record runs it.
//
//   golden_dump BOUNDARIES < inputs.tsv > golden.tsv
//
// An input line is an escaped input alone (untouched budget), the input with
// its free-blocks and reserved-stack settings, or the input and the word
// "boundaries": the tool then finds, with this engine, the fewest free blocks
// and the most reserved stack with which the input still gives its outcome,
// and writes records on both sides of each, and a row of the two to the
// table BOUNDARIES (budget_boundaries.tsv).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entry/engine_state.h"
#include "golden_outcome.h"
#include "golden_record.h"

namespace derive::golden {
namespace {

class Writer {
 public:
  Writer() : state_(std::make_unique<EngineState>()) {}

  void Row(const std::string& input, const Setting& setting) {
    const std::string outcome = Outcome(input, setting);
    std::cout << Escape(input, true) << '\t' << setting.freeBlocks << '\t' << setting.reservedStack
              << '\t' << outcome << '\n';
    ++kinds_[outcome.front() == '=' ? "derivative" : outcome.substr(0, outcome.find('='))];
  }

  // Rows two either side of each boundary, a few far from it, and both
  // starved at once.
  void Boundaries(const std::string& input) {
    const std::string untouched = Outcome(input, {});
    const std::int32_t pool = PoolBoundary(*state_, input, untouched);
    const std::uint32_t stack = StackBoundary(*state_, input, untouched);
    boundaryRows_ += std::to_string(kStackLimit - stack) + '\t' + std::to_string(pool) + '\t' +
                     std::string(OutcomeKind(untouched)) + '\t' + Escape(input, true) + '\n';

    std::vector<std::int32_t> blocks = {0, 7, pool / 2, pool + 64, 2 * pool};
    for (std::int32_t d = -2; d <= 2; ++d) blocks.push_back(pool + d);
    std::erase_if(blocks, [](std::int32_t b) { return b < 0 || b > kPoolBlocks; });
    for (const std::int32_t b : Sorted(blocks)) {
      Check(input, b >= pool, Outcome(input, {b, 0}) == untouched);
      Row(input, {b, 0});
    }

    const auto s = static_cast<std::int64_t>(stack);
    std::vector<std::int64_t> bytes = {1,
                                       s / 2,
                                       s - 1000,
                                       s + 1000,
                                       Budget::kMostReservedStack,
                                       Budget::kMostReservedStack + 1,
                                       kStackLimit};
    for (std::int64_t d = -2; d <= 2; ++d) bytes.push_back(s + d);
    std::erase_if(bytes, [](std::int64_t b) { return b < 1 || b > kStackLimit; });
    for (const std::int64_t b : Sorted(bytes)) {
      const auto reserved = static_cast<std::uint32_t>(b);
      Check(input, reserved <= stack, Outcome(input, {-1, reserved}) == untouched);
      Row(input, {-1, reserved});
    }

    for (const auto& [b, r] :
         {std::pair{pool, s}, {pool - 1, s}, {pool, s + 1}, {pool + 1, s - 1}}) {
      if (b >= 0 && b <= kPoolBlocks && r >= 1 && r <= kStackLimit) {
        Row(input, {b, static_cast<std::uint32_t>(r)});
      }
    }
  }

  // The table of boundaries, one row an input: a change of cost reads there
  // as a few numbers rather than as records on both sides of them.
  [[nodiscard]] bool WriteBoundaries(const char* path) const {
    std::ofstream table(path, std::ios::binary);
    table << "# Where the budget runs out: for each input, the least free stack budget (bytes)\n"
             "# and the fewest free pool blocks with which it gives what it gives with the\n"
             "# budget untouched; one byte or one block less, and it gives something else.\n"
             "# Fields separated by TAB: stack bytes, pool blocks, the untouched outcome\n"
             "# ('=' a derivative, or the failure), the input escaped as in golden.tsv.\n"
             "# Made by tests/golden/record with golden.tar.xz; budget_boundaries_test.cpp\n"
             "# checks every row.\n"
          << boundaryRows_;
    table.close();
    return table.good();
  }

  void Summary() const {
    for (const auto& [kind, count] : kinds_) {
      std::cerr << "golden_dump: " << count << " records " << kind << '\n';
    }
  }

 private:
  std::string Outcome(const std::string& input, const Setting& setting) {
    return OutcomeOf(*state_, input, setting);
  }

  template <typename T>
  static std::vector<T> Sorted(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
  }

  // The search assumed that starving a derivation further never helps it.
  static void Check(const std::string& input, bool expected, bool holds) {
    if (expected != holds) {
      std::cerr << "golden_dump: the boundary of '" << Escape(input)
                << "' is not where the search put it\n";
    }
  }

  std::unique_ptr<EngineState> state_;
  std::map<std::string, long> kinds_;
  std::string boundaryRows_;
};

int Run(const char* boundaries) {
  std::ios::sync_with_stdio(false);
  std::cout
      << "# Golden outcomes of the derive engine. One record a line, fields separated by TAB:\n"
         "# input, free pool blocks (-1: pool untouched), reserved stack bytes (0: none),\n"
         "# outcome: '=' and the derivative, or !stack, !pool, !length, !empty.\n"
         "# Escapes: \\\\ \\t \\n \\r and \\xHH for other bytes below 0x20 or from 0x7f,\n"
         "# and for a leading '#'.\n"
         "# Made by tests/golden/record: the inputs of make_inputs.py through golden_dump,\n"
         "# built from the working tree.\n";
  Writer writer;
  std::string line;
  long lineNumber = 0;
  while (std::getline(std::cin, line)) {
    ++lineNumber;
    if (!line.empty() && line.front() == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    const std::optional<std::string> input = Unescape(fields[0]);
    bool good = input.has_value() && input->size() <= ExprString::kCapacity;
    if (good && fields.size() == 1) {
      writer.Row(*input, {});
    } else if (good && fields.size() == 2 && fields[1] == "boundaries") {
      writer.Boundaries(*input);
    } else if (good && fields.size() == 3) {
      const Setting setting{std::atoi(std::string(fields[1]).c_str()),
                            static_cast<std::uint32_t>(std::atol(std::string(fields[2]).c_str()))};
      writer.Row(*input, setting);
    } else {
      good = false;
    }
    if (!good) {
      std::cerr << "golden_dump: line " << lineNumber << " is no input record\n";
      return 1;
    }
  }
  if (!writer.WriteBoundaries(boundaries)) {
    std::cerr << "golden_dump: cannot write " << boundaries << '\n';
    return 1;
  }
  writer.Summary();
  std::cout.flush();
  return std::cout.good() ? 0 : 1;
}

}  // namespace
}  // namespace derive::golden

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: golden_dump BOUNDARIES < inputs.tsv > golden.tsv\n";
    return 2;
  }
  return derive::golden::Run(argv[1]);
}
