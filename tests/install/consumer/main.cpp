// Derives through the installed libraries: one expression on the engine,
// once with an observer, and lines through the per-line pipeline in two
// forms; exit code 0 when every answer is the expected one.
#include <derive/derive.h>
#include <derive/observer.h>
#include <derive/pipeline.h>

#include <cstdio>
#include <string>

namespace {

class RuleCounter final : public derive::DerivationObserver {
 public:
  void BeginPiece(std::string_view /*piece*/) override {}
  void ApplyRule(const derive::AppliedRule& applied) override {
    if (applied.rule == derive::Rule::kProduct) ++products;
  }
  void TakeShortcut(std::uint8_t /*shortcut*/) override {}
  void DropTerm() override {}
  void EndPiece(std::string_view /*derivative*/, derive::FailureCause /*failure*/) override {}

  int products = 0;
};

// What `derive -s --at 2 -b` writes for "x*x", and says of "foo(x)".
bool PipelineAnswers() {
  derive::LineForm form;
  form.simplified = true;
  form.at = {{'x', 2.0}};
  form.atText = "2";
  derive::LineScratch scratch;
  const derive::LineAnswer square = derive::AnswerLine(form, scratch, "x*x");
  std::printf("pipeline: '%s'\n", square.output.c_str());
  const derive::LineAnswer unknown = derive::AnswerLine(form, scratch, "foo(x)");
  const bool said = unknown.diagnostics.size() == 1 &&
                    unknown.diagnostics[0].message.starts_with("no rule for 'foo(x)'");
  return square.output == "2*x\tf(2) = 4\tf'(2) = 4\n" && square.status == 0 &&
         unknown.output == "\n" && unknown.status == 1 && said;
}

}  // namespace

int main() {
  bool failed = true;
  const derive::ExprString derivative = derive::DeriveExpression(derive::ExprString("x*x"), failed);
  std::printf("x*x -> '%.*s'%s\n", static_cast<int>(derivative.Length()), derivative.View().data(),
              failed ? " (failed)" : "");
  derive::Engine engine;
  RuleCounter counter;
  const derive::Derivation observed = engine.Derive("x*x", counter);
  std::printf("observed: '%.*s', product rules heard: %d\n",
              static_cast<int>(observed.text.Length()), observed.text.View().data(),
              counter.products);
  const bool engineRight =
      !failed && derivative == "x+x" && observed.text == "x+x" && counter.products == 1;
  return engineRight && PipelineAnswers() ? 0 : 1;
}
