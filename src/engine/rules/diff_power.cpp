#include <array>

#include "entry/differentiator.h"
#include "rules/decrement_exponent.h"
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

// The power rule's result, by what the exponent n became (M is n-1); D,
// the base's derivative, is left out when it is "1".
struct PowerRuleRow {
  Decremented decremented;
  Pattern whenDerivativeIsOne;
  Pattern otherwise;
};

constexpr std::array<PowerRuleRow, 4> kPowerRuleRows = {{
    {Decremented::kWritten, "{E}*{B}^{M}", "{D}*{E}*{B}^{M}"},
    {Decremented::kFromOne, "1", "{D}"},                // B^1 is B
    {Decremented::kFromTwo, "{E}*{B}", "{D}*{E}*{B}"},  // B^(2-1) is B itself
    {Decremented::kFromZero, "0", "0"},                 // the power is constant
}};

const PowerRuleRow& RowFor(Decremented decremented) {
  for (const PowerRuleRow& row : kPowerRuleRows) {
    if (row.decremented == decremented) return row;
  }
  return kPowerRuleRows.front();
}

// The joins run after the recursion has returned, in frames of their own
// (noinline): their temporaries would otherwise take stack in every level.

// (B^n)' = B'*n*B^(n-1), by the form of the decremented exponent.
[[gnu::noinline]] bool JoinPowerRule(Budget& budget, StepReporter& steps, ExprString& out,
                                     ExprString& base, ExprString& exponent,
                                     ExprString& derivative) {
  StripOuterParens(budget, derivative);
  if (derivative != "1") WrapSum(budget, derivative);
  WrapSum(budget, base);
  const ScratchString decremented(budget);
  *decremented = exponent;
  const Decremented kind = DecrementExponent(budget, *decremented);
  steps.Decrement(exponent, *decremented, kind);
  const PowerRuleRow& row = RowFor(kind);
  WrapSum(budget, *decremented);
  WrapSum(budget, exponent);
  if (row.decremented == Decremented::kWritten) {
    WrapProductOrPower(budget, base);  // the sum was wrapped above
  }
  const bool signsJoined = FillTemplate(
      budget, out, derivative == "1" ? row.whenDerivativeIsOne : row.otherwise,
      {{Slot::kD, derivative}, {Slot::kE, exponent}, {Slot::kB, base}, {Slot::kM, *decremented}});
  // An exponent that is no number ends in "-1", after a sign of its own
  // perhaps ("2-" gives "2--1").
  const bool decrementHoldsPair =
      row.decremented == Decremented::kWritten && byte_search::HoldsSpaceOrSignPair(*decremented);
  return signsJoined || decrementHoldsPair;
}

// (e^E)' = E'*e^E
[[gnu::noinline]] bool JoinNaturalExponential(Budget& budget, ExprString& out, ExprString& exponent,
                                              ExprString& derivative) {
  WrapSum(budget, derivative);
  WrapSumOrProduct(budget, exponent);
  static constexpr Pattern kWhenDerivativeIsOne = "e^{E}";
  static constexpr Pattern kOtherwise = "{D}*e^{E}";
  return FillTemplate(budget, out, derivative == "1" ? kWhenDerivativeIsOne : kOtherwise,
                      {{Slot::kD, derivative}, {Slot::kE, exponent}});
}

// (B^E)' = E'*B^E*ln(B)
[[gnu::noinline]] bool JoinGeneralExponential(Budget& budget, ExprString& out, ExprString& base,
                                              ExprString& exponent, ExprString& derivative) {
  WrapSum(budget, derivative);
  WrapBase(budget, base);
  WrapSumOrProduct(budget, exponent);
  static constexpr Pattern kWhenDerivativeIsOne = "{B}^{E}";
  static constexpr Pattern kOtherwise = "{D}*{B}^{E}";
  const bool signsJoined =
      FillTemplate(budget, out, derivative == "1" ? kWhenDerivativeIsOne : kOtherwise,
                   {{Slot::kD, derivative}, {Slot::kB, base}, {Slot::kE, exponent}});
  // The logarithm's own parentheses enclose the base; no sign stands at
  // these joins.
  StripOuterParens(budget, base);
  AppendText(budget, out, "*ln(");
  budget.RequireFit(out.Append(base));
  AppendText(budget, out, ")");
  return signsJoined;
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
      steps_.Apply(Rule::kConstantPower);
      SetText(budget_, out, "0");
      return;
    case PowerCase::kPowerRule:
      steps_.PowerRule(exponent);
      DiffSum(base, derivative);
      frame.signsJoined = JoinPowerRule(budget_, steps_, out, base, exponent, derivative);
      steps_.InnerShortcut(derivative);
      return;
    case PowerCase::kNaturalExponential:
      steps_.Apply(Rule::kNaturalExponential);
      DiffSum(exponent, derivative);
      frame.signsJoined = JoinNaturalExponential(budget_, out, exponent, derivative);
      steps_.InnerShortcut(derivative);
      return;
    case PowerCase::kGeneralExponential:
      steps_.Apply(Rule::kGeneralExponential, base.View());
      DiffSum(exponent, derivative);
      frame.signsJoined = JoinGeneralExponential(budget_, out, base, exponent, derivative);
      steps_.InnerShortcut(derivative);
      return;
    case PowerCase::kRewrite:
      Rewrite(budget_, scratch, base, exponent);
      steps_.Apply(Rule::kRewrite);
      DiffSum(scratch, derivative);
      out = derivative;
      return;
  }
}

}  // namespace derive
