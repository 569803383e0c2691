#include <array>

#include "rules/decrement_exponent.h"
#include "rules/sum_frame.h"
#include "rules/template_fill.h"
#include "rules/wrapping.h"

namespace derive {

namespace {

// The five cases of a power B^E, chosen by which of B and E hold x.
enum class PowerCase : unsigned char {
  kConstant,            // neither:           0
  kPowerRule,           // only B:            (B^n)' = B'*n*B^(n-1)
  kNaturalExponential,  // only E, B is "e":  (e^E)' = E'*e^E
  kGeneralExponential,  // only E:            (B^E)' = E'*B^E*ln(B)
  kRewrite,             // both:              B^E = e^(E*ln(B))
};

PowerCase ChoosePowerCase(const ExprString& base, const ExprString& exponent) {
  const bool baseConstant = IsConstant(base);
  const bool exponentConstant = IsConstant(exponent);
  if (baseConstant && exponentConstant) return PowerCase::kConstant;
  if (exponentConstant) return PowerCase::kPowerRule;
  if (baseConstant && base == "e") return PowerCase::kNaturalExponential;
  if (baseConstant) return PowerCase::kGeneralExponential;
  return PowerCase::kRewrite;
}

// The power rule's result, by the decremented exponent M; D (the base's
// derivative) is left out when it is "1".
struct PowerRuleRow {
  std::string_view marker;  // the marker that DecrementExponent leaves in M
  std::string_view whenDerivativeIsOne;
  std::string_view otherwise;
};

constexpr std::array<PowerRuleRow, 3> kMarkedPowerRows = {{
    {"0", "1", "{D}"},               // exponent 1: B^1 is B
    {"", "{E}*{B}", "{D}*{E}*{B}"},  // exponent 2: B^(2-1) is B itself
    {"c", "0", "0"},                 // exponent 0: the power is constant
}};
constexpr PowerRuleRow kGeneralPowerRow = {"", "{E}*{B}^{M}", "{D}*{E}*{B}^{M}"};

const PowerRuleRow* MarkedRow(const ExprString& m) {
  for (const PowerRuleRow& row : kMarkedPowerRows) {
    if (m == row.marker) return &row;
  }
  return nullptr;
}

// The joins run after the recursion has returned, in frames of their own
// (noinline): their temporaries would otherwise take stack in every level.

// (B^n)' = B'*n*B^(n-1), by the form of the decremented exponent.
[[gnu::noinline]] void JoinPowerRule(Budget& budget, ExprString& out, ExprString& base,
                                     ExprString& exponent, ExprString& derivative) {
  StripOuterParens(budget, derivative);
  if (derivative != "1") WrapSum(budget, derivative);
  WrapSum(budget, base);
  const ScratchString decremented(budget);
  *decremented = exponent;
  DecrementExponent(budget, *decremented);
  WrapSum(budget, *decremented);
  WrapSum(budget, exponent);
  const PowerRuleRow* row = MarkedRow(*decremented);
  if (row == nullptr) {
    row = &kGeneralPowerRow;
    WrapProductOrPower(budget, base);  // the sum was wrapped above
  }
  FillTemplate(budget, out, derivative == "1" ? row->whenDerivativeIsOne : row->otherwise,
               {{"D", derivative.View()},
                {"E", exponent.View()},
                {"B", base.View()},
                {"M", decremented->View()}});
}

// (e^E)' = E'*e^E
[[gnu::noinline]] void JoinNaturalExponential(Budget& budget, ExprString& out, ExprString& exponent,
                                              ExprString& derivative) {
  WrapSum(budget, derivative);
  WrapSumOrProduct(budget, exponent);
  FillTemplate(budget, out, derivative == "1" ? "e^{E}" : "{D}*e^{E}",
               {{"D", derivative.View()}, {"E", exponent.View()}});
}

// (B^E)' = E'*B^E*ln(B)
[[gnu::noinline]] void JoinGeneralExponential(Budget& budget, ExprString& out, ExprString& base,
                                              ExprString& exponent, ExprString& derivative) {
  WrapSum(budget, derivative);
  WrapBase(budget, base);
  WrapSumOrProduct(budget, exponent);
  FillTemplate(budget, out, derivative == "1" ? "{B}^{E}" : "{D}*{B}^{E}",
               {{"D", derivative.View()}, {"B", base.View()}, {"E", exponent.View()}});
  // The logarithm's own parentheses enclose the base.
  StripOuterParens(budget, base);
  AppendText(budget, out, "*ln(");
  AppendText(budget, out, base.View());
  AppendText(budget, out, ")");
}

// B^E = e^(E*ln(B)), written into `rewritten`.
[[gnu::noinline]] void Rewrite(Budget& budget, ExprString& rewritten, const ExprString& base,
                               ExprString& exponent) {
  WrapSum(budget, exponent);
  Join(budget, rewritten, {"e^(", exponent.View(), "*ln(", base.View(), "))"});
}

}  // namespace

// B^E, split at its first top-level '^', so 'a^b^c' is a^(b^c). The case
// depends on which of B and E hold x; a numeric exponent is decremented by
// arithmetic, any other gets "-1".
void Differentiator::DiffPower(SumFrame& frame, ExprString& InnerDerivative, ExprString& scratch) {
  ExprString& base = frame.PowerBase();
  ExprString& exponent = frame.PowerExponent();
  ExprString& derivative = InnerDerivative;
  ExprString& out = frame.DerivativeOut;
  StripOuterParens(budget_, exponent);
  StripOuterParens(budget_, base);

  switch (ChoosePowerCase(base, exponent)) {
    case PowerCase::kConstant:
      SetText(budget_, out, "0");
      return;
    case PowerCase::kPowerRule:
      DiffSum(base, derivative);
      JoinPowerRule(budget_, out, base, exponent, derivative);
      return;
    case PowerCase::kNaturalExponential:
      DiffSum(exponent, derivative);
      JoinNaturalExponential(budget_, out, exponent, derivative);
      return;
    case PowerCase::kGeneralExponential:
      DiffSum(exponent, derivative);
      JoinGeneralExponential(budget_, out, base, exponent, derivative);
      return;
    case PowerCase::kRewrite:
      Rewrite(budget_, scratch, base, exponent);
      DiffSum(scratch, derivative);
      out = derivative;
      return;
  }
}

}  // namespace derive
