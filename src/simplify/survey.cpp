#include "survey.h"

#include <span>
#include <vector>

#include "parts.h"

namespace derive::simplify {

namespace {

// The parts met so far, each once: the atoms, and for each root its
// radicand and index.
class Surveyor {
 public:
  explicit Surveyor(std::int64_t most) : most_(most) {}

  // Whether the walk got through; `quotient` tells whether the part has a
  // power below the line or a root outside its atoms.
  bool Walk(const Expr& e, int depth, bool& quotient);
  [[nodiscard]] Survey Result() const {
    return {static_cast<std::int64_t>(parts_.size()), promising_, bareFunction_};
  }

 private:
  struct Part {
    Expr e;
    std::int64_t root;  // 0 for an atom
  };

  bool Meet(const Expr& e, std::int64_t root);
  bool WalkPower(const Expr& e, int depth, bool& quotient);
  void LookForSharedFactor(const Expr& sum);

  std::int64_t most_;
  std::vector<Part> parts_;
  bool promising_ = false;
  bool bareFunction_ = false;
};

// A function of x, or one times factors without x.
bool IsBareFunction(const Expr& term) {
  if (term->kind == Kind::kFunction) return HoldsX(term);
  if (term->kind != Kind::kProduct) return false;
  int functions = 0;
  for (const Expr& factor : term->operands) {
    if (!HoldsX(factor)) continue;
    if (factor->kind != Kind::kFunction) return false;
    ++functions;
  }
  return functions == 1;
}

bool Surveyor::Meet(const Expr& e, std::int64_t root) {
  for (const Part& part : parts_) {
    if (part.root == root && (part.e == e || Equal(part.e, e))) return true;
  }
  if (static_cast<std::int64_t>(parts_.size()) == most_) return false;
  parts_.push_back(Part{e, root});
  return true;
}

bool IsNegativeNumber(const Expr& e) { return IsNumber(e) && e->number.IsNegative(); }

// As the conversion takes powers apart (PartOf). A power b^(c*u) is counted as the
// expression itself: two of them with one b and u count twice, so that the
// count is never below the variables the conversion makes. A quotient
// below the line is a fraction to clear; a root, a power that may meet
// another of its radicand.
bool Surveyor::WalkPower(const Expr& e, int depth, bool& quotient) {
  const Expr& base = e->operands[0];
  const Expr& exponent = e->operands[1];
  quotient = IsNegativeNumber(exponent) ||
             (exponent->kind == Kind::kProduct && IsNegativeNumber(exponent->operands[0]));
  bool inner = false;
  switch (PartOf(e)) {
    case PowerPart::kPowerOfBase:
      if (!Walk(base, depth + 1, inner)) return false;
      if (inner && quotient) promising_ = true;
      quotient = quotient || inner;
      return true;
    case PowerPart::kPowerOfRoot:
      if (!Walk(base, depth + 1, inner)) return false;
      quotient = true;
      return Meet(base, exponent->number.Denominator());
    case PowerPart::kPowerOfScaled:
    case PowerPart::kAtom:
      break;
  }
  return Meet(e, 0);
}

void Surveyor::LookForSharedFactor(const Expr& sum) {
  const std::span<const Expr> terms = sum->operands;
  for (std::size_t i = 0; i < terms.size() && !promising_; ++i) {
    if (terms[i]->kind != Kind::kProduct) continue;
    for (std::size_t j = i + 1; j < terms.size() && !promising_; ++j) {
      const std::span<const Expr> others = terms[j]->kind == Kind::kProduct
                                               ? terms[j]->operands
                                               : std::span<const Expr>(&terms[j], 1);
      for (const Expr& factor : terms[i]->operands) {
        if (IsNumber(factor)) continue;
        for (const Expr& other : others) {
          if (Equal(factor, other)) promising_ = true;
        }
      }
    }
  }
}

// Promising: two terms of a sum with quotients or roots (over one
// denominator, and roots of one radicand combined), a
// quotient below the line (cleared), a sum among factors (expanded or
// cancelled), two terms with a factor in common (taken out).
bool Surveyor::Walk(const Expr& e, int depth, bool& quotient) {
  quotient = false;
  if (depth > kDeepest) return false;
  switch (e->kind) {
    case Kind::kNumber:
      return true;
    case Kind::kSymbol:
    case Kind::kFunction:
      return Meet(e, 0);
    case Kind::kPower:
      return WalkPower(e, depth, quotient);
    case Kind::kSum:
      if (!promising_) LookForSharedFactor(e);
      for (const Expr& term : e->operands) {
        if (IsBareFunction(term)) bareFunction_ = true;
      }
      break;
    case Kind::kProduct:
      for (const Expr& factor : e->operands) {
        const bool powerOfSum = factor->kind == Kind::kPower &&
                                factor->operands[0]->kind == Kind::kSum &&
                                IsNumber(factor->operands[1]);
        if (factor->kind == Kind::kSum || powerOfSum) promising_ = true;
      }
      break;
  }
  int quotients = 0;
  for (const Expr& operand : e->operands) {
    bool inner = false;
    if (!Walk(operand, depth + 1, inner)) return false;
    quotients += inner ? 1 : 0;
  }
  if (e->kind == Kind::kSum && quotients >= 2) promising_ = true;
  quotient = quotients > 0;
  return true;
}

}  // namespace

std::optional<Survey> SurveyOf(const Expr& e, std::int64_t most) {
  Surveyor surveyor(most);
  bool quotient = false;
  if (!surveyor.Walk(e, 0, quotient)) return std::nullopt;
  return surveyor.Result();
}

}  // namespace derive::simplify
