// The table of where the budget runs out, row by row against the engine:
// each input gives its untouched outcome with exactly the recorded free
// stack and pool, and something else with one byte or one block less.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entry/engine_state.h"
#include "golden_outcome.h"
#include "golden_record.h"

namespace derive::golden {
namespace {

struct Boundary {
  long line = 0;
  std::string input;
  std::uint32_t stackBytes = 0;  // the least free stack budget
  std::int32_t poolBlocks = 0;   // the fewest free blocks
  std::string kind;              // of the untouched outcome
};

std::optional<Boundary> Parsed(long lineNumber, const std::string& line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != 4) return std::nullopt;
  const std::optional<long> stack = Number(fields[0]);
  const std::optional<long> blocks = Number(fields[1]);
  const std::optional<std::string> input = Unescape(fields[3]);
  if (!stack || *stack < 0 || *stack > static_cast<long>(kStackLimit) || !blocks || *blocks < 0 ||
      *blocks > kPoolBlocks || !input || input->size() > ExprString::kCapacity ||
      fields[2].empty()) {
    return std::nullopt;
  }
  return Boundary{lineNumber, *input, static_cast<std::uint32_t>(*stack),
                  static_cast<std::int32_t>(*blocks), std::string(fields[2])};
}

std::vector<Boundary> ReadTable() {
  std::ifstream file(DERIVE_BOUNDARY_FILE, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << DERIVE_BOUNDARY_FILE;
  std::vector<Boundary> rows;
  std::string line;
  long lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (!line.empty() && line.front() == '#') continue;
    const std::optional<Boundary> row = Parsed(lineNumber, line);
    if (row) {
      rows.push_back(*row);
    } else {
      ADD_FAILURE() << "budget_boundaries.tsv line " << lineNumber << " is no row";
    }
  }
  return rows;
}

// Whether the row's input gives `untouched` with `free` stack bytes, and
// with one byte less.
struct Probe {
  bool holds;
  bool holdsWithLess;
};

Probe StackProbe(EngineState& state, const Boundary& row, const std::string& untouched) {
  const auto holds = [&](std::uint32_t free) {
    return OutcomeOf(state, row.input, {-1, kStackLimit - free}) == untouched;
  };
  return {holds(row.stackBytes), row.stackBytes > 0 && holds(row.stackBytes - 1)};
}

Probe PoolProbe(EngineState& state, const Boundary& row, const std::string& untouched) {
  const auto holds = [&](std::int32_t blocks) {
    return OutcomeOf(state, row.input, {blocks, 0}) == untouched;
  };
  return {holds(row.poolBlocks), row.poolBlocks > 0 && holds(row.poolBlocks - 1)};
}

TEST(BudgetBoundaries, EachInputRunsOutWhereTheTableSays) {
  const std::vector<Boundary> rows = ReadTable();
  ASSERT_FALSE(rows.empty()) << "no rows in " << DERIVE_BOUNDARY_FILE;
  const auto state = std::make_unique<EngineState>();
  for (const Boundary& row : rows) {
    const std::string untouched = OutcomeOf(*state, row.input, {});
    const Probe stack = StackProbe(*state, row, untouched);
    const Probe pool = PoolProbe(*state, row, untouched);
    if (OutcomeKind(untouched) == row.kind && stack.holds && !stack.holdsWithLess && pool.holds &&
        !pool.holdsWithLess) {
      continue;
    }
    // The search tells where the boundary is now, as tests/golden/record
    // would write the row.
    ADD_FAILURE() << "budget_boundaries.tsv line " << row.line << ": '" << Escape(row.input)
                  << "'\n  recorded: " << row.stackBytes << " stack bytes, " << row.poolBlocks
                  << " pool blocks, " << row.kind
                  << "\n  the engine: " << kStackLimit - StackBoundary(*state, row.input, untouched)
                  << " stack bytes, " << PoolBoundary(*state, row.input, untouched)
                  << " pool blocks, " << OutcomeKind(untouched);
  }
}

}  // namespace
}  // namespace derive::golden
