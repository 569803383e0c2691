// Derives one expression through the installed engine, once with an
// observer; exit code 0 when the derivative is the expected one and the
// observer heard the product rule.
#include <derive/derive.h>
#include <derive/observer.h>

#include <cstdio>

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
  return !failed && derivative == "x+x" && observed.text == "x+x" && counter.products == 1 ? 0 : 1;
}
