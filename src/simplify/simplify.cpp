#include "simplify.h"

#include "canonical.h"
#include "latex.h"
#include "printer.h"
#include "reader.h"
#include "regroup.h"

namespace derive::simplify {

std::optional<std::string> Simplified(std::string_view derivative) {
  const NodeScope scope;
  const std::optional<Expr> read = Read(derivative);
  if (!read) return std::nullopt;
  const std::optional<Expr> canonical = Canonical(*read);
  if (!canonical) return std::nullopt;
  return Print(*canonical);
}

Value ValueAt(std::string_view text, Reading reading, double x) {
  const NodeScope scope;
  const std::optional<Expr> read =
      reading == Reading::kInput ? Read(GroupQuotientsAsDeriveDoes(text)) : Read(text);
  if (!read) return {Value::Kind::kUndefined, 0.0};
  return Evaluate(*read, x);
}

std::optional<std::string> AsLatex(std::string_view derivative, bool simplify) {
  const NodeScope scope;
  std::optional<Expr> tree = Read(derivative);
  if (!tree) return std::nullopt;
  if (simplify) {
    tree = Canonical(*tree);
    if (!tree) return std::nullopt;
  }
  return Latex(*tree);
}

}  // namespace derive::simplify
