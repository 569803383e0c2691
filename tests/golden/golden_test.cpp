// The golden records against the engine as it is now: for every input and
// budget recorded, the same derivative byte for byte, or the same failure
// for the same reason; and the same through the per-line pipeline, in
// every mode of the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "derive/observer.h"
#include "derive/pipeline.h"
#include "entry/engine_state.h"
#include "golden_outcome.h"
#include "golden_record.h"
#include "notation/derive_syntax.h"

namespace derive::golden {
namespace {

struct Record {
  long line = 0;
  std::string input;
  Setting setting;
  std::string outcome;  // escaped, as in the file
};

struct Golden {
  std::vector<Record> records;
  std::vector<std::string> errors;
};

Golden Read(const char* path) {
  Golden golden;
  std::ifstream file(path, std::ios::binary);
  if (!file) golden.errors.push_back(std::string("cannot open ") + path);
  std::string line;
  long lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (!line.empty() && line.front() == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    std::optional<std::string> input;
    std::optional<long> blocks;
    std::optional<long> stack;
    if (fields.size() == 4) {
      input = Unescape(fields[0]);
      blocks = Number(fields[1]);
      stack = Number(fields[2]);
    }
    if (!input || input->size() > ExprString::kCapacity || !blocks || !stack || *blocks < -1 ||
        *blocks > kPoolBlocks || *stack < 0 || *stack > static_cast<long>(kStackLimit) ||
        fields[3].empty()) {
      golden.errors.push_back("line " + std::to_string(lineNumber) + " is no record");
      continue;
    }
    golden.records.push_back(
        {lineNumber,
         *input,
         {static_cast<std::int32_t>(*blocks), static_cast<std::uint32_t>(*stack)},
         std::string(fields[3])});
  }
  return golden;
}

const Golden& TheGolden() {
  static const Golden golden = Read(DERIVE_GOLDEN_FILE);
  return golden;
}

TEST(GoldenRecords, EscapesReadBackEveryByte) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string escaped = Escape(every, true);
  for (const char c : escaped) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "an escaped text holds only printable bytes";
  }
  EXPECT_EQ(Unescape(escaped), every);
  EXPECT_EQ(Escape("#x", true), "\\x23x");
  EXPECT_EQ(Escape("#x"), "#x");
  EXPECT_EQ(Unescape("a\\tb\\\\c\\x7F"), "a\tb\\c\x7f");
  for (const char* broken : {"\\", "x\\q", "\\x4", "\\xg0"}) {
    EXPECT_EQ(Unescape(broken), std::nullopt) << broken;
  }
}

// A short or stale file must not pass for a complete one.
TEST(GoldenRecords, CoverEveryOutcomeAndBudget) {
  const Golden& golden = TheGolden();
  for (const std::string& error : golden.errors)
    ADD_FAILURE() << DERIVE_GOLDEN_FILE << ": " << error;
  EXPECT_GE(golden.records.size(), 60000u);
  long derived = 0, empty = 0, length = 0, stack = 0, pool = 0, starvedPool = 0, starvedStack = 0;
  std::size_t longest = 0;
  for (const Record& r : golden.records) {
    const std::string kind = r.outcome.substr(0, r.outcome.find('='));
    derived += kind.empty();
    empty += kind == "!empty";
    length += kind == "!length";
    stack += kind == "!stack";
    pool += kind == "!pool";
    starvedPool += r.setting.freeBlocks >= 0;
    starvedStack += r.setting.reservedStack > 0;
    longest = std::max(longest, r.input.size());
  }
  EXPECT_GE(derived, 30000);
  EXPECT_EQ(empty, 1);
  EXPECT_GE(length, 1000);
  EXPECT_GE(stack, 1000);
  EXPECT_GE(pool, 1000);
  EXPECT_GE(starvedPool, 2000);
  EXPECT_GE(starvedStack, 2000);
  EXPECT_EQ(longest, ExprString::kCapacity);
}

// Counts what it hears, and whether every piece begun was ended.
class CountingObserver final : public DerivationObserver {
 public:
  void BeginPiece(std::string_view /*piece*/) override { ++open_; }
  void ApplyRule(const AppliedRule& /*applied*/) override {}
  void TakeShortcut(std::uint8_t /*shortcut*/) override {}
  void DropTerm() override {}
  void EndPiece(std::string_view /*derivative*/, FailureCause /*failure*/) override { --open_; }

  [[nodiscard]] bool Balanced() const { return open_ == 0; }

 private:
  long open_ = 0;
};

// Every record on an engine of the test's own, with `observer` (null: no
// one) told of every derivation.
void ExpectEveryRecordedOutcome(DerivationObserver* observer) {
  constexpr int kReported = 20;
  const Golden& golden = TheGolden();
  ASSERT_FALSE(golden.records.empty()) << "no records in " << DERIVE_GOLDEN_FILE;
  long mismatches = 0;
  const auto state = std::make_unique<EngineState>();
  const Budget& budget = state->differentiator.Resources();
  state->differentiator.Steps().Watch(observer, budget);
  Engine engine;
  for (const Record& r : golden.records) {
    const std::string expression = OutcomeOf(*state, r.input, r.setting);
    // Where the budget is untouched, an Engine of the public interface must
    // agree.
    const bool untouched = r.setting.freeBlocks < 0 && r.setting.reservedStack == 0;
    const std::string reported =
        untouched ? WrittenOutcome(engine.Derive(ExprString(r.input))) : expression;
    // A derivation gives back every block and byte it took, failed or not.
    const bool whole = budget.FreeStack() == kStackBytes && budget.FreeHeap() == kHeapBytes;
    if (expression == r.outcome && reported == r.outcome && whole) continue;
    if (++mismatches > kReported) continue;
    std::ostringstream message;
    message << "golden.tsv line " << r.line << ": '" << Escape(r.input) << "' with free blocks "
            << r.setting.freeBlocks << ", reserved stack " << r.setting.reservedStack
            << "\n  recorded:                 " << r.outcome
            << "\n  an engine gives:          " << expression
            << "\n  a public Engine gives:    " << reported;
    if (!whole) {
      message << "\n  left free afterwards:     " << budget.FreeStack() << " of " << kStackBytes
              << " stack bytes, " << budget.FreeHeap() / kScratchBlockBytes << " of " << kPoolBlocks
              << " pool blocks";
    }
    ADD_FAILURE() << message.str();
    if (!whole) break;  // every later record would run on the leftover budget
  }
  if (mismatches > kReported) {
    ADD_FAILURE() << mismatches << " of " << golden.records.size() << " records differ; the first "
                  << kReported << " are shown";
  }
}

TEST(GoldenRecords, TheEngineGivesEveryRecordedOutcome) { ExpectEveryRecordedOutcome(nullptr); }

// An observer changes nothing: not the texts, not where the budget runs out.
TEST(GoldenRecords, TheEngineGivesEveryRecordedOutcomeWhenObserved) {
  CountingObserver observer;
  ExpectEveryRecordedOutcome(&observer);
  EXPECT_TRUE(observer.Balanced()) << "every piece begun is ended";
}

// What the program would print for a record's input, from its recorded
// outcome: the dialogue echoes the line and writes the derivative after
// it, or "ERROR"; a script writes the derivative alone on a line, or an
// empty line, and says why. Scripts check the syntax first; and a
// derivative with a piece that no rule knows is not written either, which
// the outcome does not tell, so a script may say so instead.
std::string ScriptMismatch(const Record& r, const LineAnswer& answer) {
  const std::string_view kind = OutcomeKind(r.outcome);
  const bool derived = kind == "=";
  const std::string text = derived ? *Unescape(std::string_view(r.outcome).substr(1)) : "";
  const std::string said = answer.diagnostics.empty() ? "" : answer.diagnostics.back().message;
  if (answer.status == 0) {
    if (!derived || text.empty()) return "a derivative where the record has none";
    if (answer.output != text + "\n") return "the derivative is not the recorded one";
    return notation::CheckSyntax(r.input) ? "a derivative of a line with a syntax error" : "";
  }
  if (answer.output != "\n") return "no derivative, but a line that is not empty";
  if (said.empty()) return "no derivative, and no reason said";
  if (notation::CheckSyntax(r.input))
    return answer.diagnostics.back().column > 0 ? "" : "no column";
  if (!derived)
    return said.find(kind == "!length"  ? "longer"
                     : kind == "!empty" ? "empty"
                                        : "deep") != std::string::npos
               ? ""
               : "the failure is said in other words: " + said;
  return said.starts_with("no rule for") || said == "derivative is empty"
             ? ""
             : "a derivative left out for no reason: " + said;
}

std::string DialogueExpected(const Record& r) {
  if (OutcomeKind(r.outcome) != "=") return "ERROR\r\n";
  const std::string text = *Unescape(std::string_view(r.outcome).substr(1));
  std::string expected = "f(x) = " + r.input + "\r\n";
  if (!text.empty()) expected += "f'(x) = " + text + "\r\n";
  return expected;
}

TEST(GoldenRecords, ThePipelineWritesEveryRecordedOutcomeInEveryMode) {
  constexpr int kReported = 20;
  const Golden& golden = TheGolden();
  ASSERT_FALSE(golden.records.empty()) << "no records in " << DERIVE_GOLDEN_FILE;
  LineForm batch;
  LineForm arguments;
  arguments.mode = LineMode::kArguments;
  LineForm dialogue;
  dialogue.mode = LineMode::kDialogue;
  LineScratch scratch;
  LineAnswer answer;
  LineAnswer argument;
  LineAnswer typed;
  long checked = 0;
  long mismatches = 0;
  for (const Record& r : golden.records) {
    // The pipeline derives on an engine with its whole budget.
    if (r.setting.freeBlocks >= 0 || r.setting.reservedStack > 0) continue;
    ++checked;
    AnswerLine(batch, scratch, r.input, false, answer);
    AnswerLine(arguments, scratch, r.input, false, argument);
    AnswerLine(dialogue, scratch, r.input, false, typed);
    std::string wrong = ScriptMismatch(r, answer);
    if (wrong.empty() && (argument.output != answer.output || argument.status != answer.status)) {
      wrong = "an argument is answered otherwise than a line";
    }
    if (wrong.empty() && typed.output != DialogueExpected(r)) wrong = "the dialogue's lines differ";
    if (wrong.empty()) continue;
    if (++mismatches > kReported) continue;
    ADD_FAILURE() << "golden.tsv line " << r.line << ": '" << Escape(r.input) << "': " << wrong
                  << "\n  recorded: " << r.outcome << "\n  batch:    '" << Escape(answer.output)
                  << "'\n  dialogue: '" << Escape(typed.output) << "'";
  }
  EXPECT_GE(checked, 60000);
  EXPECT_EQ(mismatches, 0) << "of " << checked << " records";
}

}  // namespace
}  // namespace derive::golden
