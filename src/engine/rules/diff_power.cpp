#include <array>

#include "rules/decrement_exponent.h"
#include "rules/exponent_scratch.h"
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

}  // namespace

// B^E, split at its first top-level '^', so 'a^b^c' is a^(b^c). The case
// depends on which of B and E hold x; a numeric exponent is decremented by
// arithmetic, any other gets "-1".
void Differentiator::DiffPower(SumFrame& frame, ExprString& InnerDerivative) {
  ExprString& base = *frame.PowerBase;
  ExprString& exponent = *frame.PowerExponent;
  ExprString& derivative = InnerDerivative;
  ExprString& out = frame.DerivativeOut;
  StripOuterParens(exponent);
  StripOuterParens(base);
  const auto pick = [&derivative](const PowerRuleRow& row) {
    return derivative == "1" ? row.whenDerivativeIsOne : row.otherwise;
  };

  switch (ChoosePowerCase(base, exponent)) {
    case PowerCase::kConstant:
      SetText(out, "0");
      return;

    case PowerCase::kPowerRule: {
      DiffSum(base, derivative);
      StripOuterParens(derivative);
      if (derivative != "1") WrapSum(derivative);
      WrapSum(base);
      const ExponentScratchHold decremented;
      *decremented = exponent;
      DecrementExponent(*decremented);
      WrapSum(*decremented);
      WrapSum(exponent);
      const PowerRuleRow* row = MarkedRow(*decremented);
      if (row == nullptr) {
        row = &kGeneralPowerRow;
        WrapProductOrPower(base);  // the sum was wrapped above
      }
      FillTemplate(out, pick(*row),
                   {{"D", derivative.View()},
                    {"E", exponent.View()},
                    {"B", base.View()},
                    {"M", decremented->View()}});
      return;
    }

    case PowerCase::kNaturalExponential:
      DiffSum(exponent, derivative);
      WrapSum(derivative);
      WrapSumOrProduct(exponent);
      FillTemplate(out, derivative == "1" ? "e^{E}" : "{D}*e^{E}",
                   {{"D", derivative.View()}, {"E", exponent.View()}});
      return;

    case PowerCase::kGeneralExponential:
      DiffSum(exponent, derivative);
      WrapSum(derivative);
      WrapBase(base);
      WrapSumOrProduct(exponent);
      FillTemplate(out, derivative == "1" ? "{B}^{E}" : "{D}*{B}^{E}",
                   {{"D", derivative.View()}, {"B", base.View()}, {"E", exponent.View()}});
      // The logarithm's own parentheses enclose the base.
      StripOuterParens(base);
      AppendText(out, "*ln(");
      AppendText(out, base.View());
      AppendText(out, ")");
      return;

    case PowerCase::kRewrite: {
      WrapSum(exponent);
      ExprString rewritten;
      Join(rewritten, {"e^(", exponent.View(), "*ln(", base.View(), "))"});
      DiffSum(rewritten, derivative);
      out = derivative;
      return;
    }
  }
}

}  // namespace derive
