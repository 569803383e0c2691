#pragma once

#include "derive/expr_string.h"
#include "scan/scanners.h"
#include "text/resource_guard.h"
#include "text/stack_charges.h"

namespace derive {

// The four scratch texts of a rule that splits its text in two at an
// operator: the operands u and v and their derivatives.
class Operands {
 public:
  explicit Operands(Budget& budget) : texts_(budget) {}

  [[nodiscard]] ExprString& u() const { return texts_[0]; }
  [[nodiscard]] ExprString& v() const { return texts_[1]; }
  [[nodiscard]] ExprString& du() const { return texts_[2]; }
  [[nodiscard]] ExprString& dv() const { return texts_[3]; }

 private:
  // a product's and a quotient's row hold as many
  static_assert(CostOf(Level::kProduct).blocks == 4 && CostOf(Level::kQuotient).blocks == 4);
  ScratchTexts<4> texts_;
};

// Splits a term of the sum at the first top-level `op`, found from its
// survey: u receives the text before it and v the text after it. False when
// there is no such operator: the whole term goes on to the next rule level.
[[nodiscard]] inline bool SplitAtFirst(Budget& budget, char op, std::string_view term,
                                       const TopLevelSurvey& survey, const Operands& operands) {
  TextPosition stop = 0;
  ScanSurveyedStop(budget, op, term, survey, stop);
  if (stop > static_cast<TextPosition>(term.size())) return false;
  (void)operands.u().Assign(StretchOf(term, 1, stop - 1));
  (void)operands.v().Assign(StretchOf(term, stop + 1, static_cast<TextPosition>(term.size())));
  return true;
}

}  // namespace derive
