#include "simplify.h"

#include "canonical.h"
#include "printer.h"
#include "reader.h"

namespace derive::simplify {

std::optional<std::string> Simplified(std::string_view derivative) {
  const std::optional<Expr> read = Read(derivative);
  if (!read) return std::nullopt;
  const std::optional<Expr> canonical = Canonical(*read);
  if (!canonical) return std::nullopt;
  return Print(*canonical);
}

}  // namespace derive::simplify
