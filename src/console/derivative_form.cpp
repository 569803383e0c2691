#include "derivative_form.h"

#include <optional>
#include <string>

#include "regroup.h"
#include "simplify.h"

namespace derive::console {

void WriteDerivative(ByteSink& output, std::string_view derivative, const DerivativeForm& form) {
  if (!form.simplified && !form.latex) {
    output.Write(derivative);
    return;
  }
  const std::optional<std::string> shown = form.latex
                                               ? simplify::AsLatex(derivative, form.simplified)
                                               : simplify::Simplified(derivative);
  output.Write(shown ? std::string_view(*shown) : derivative);
}

Derivation DeriveNextOrder(Engine* engine, const Derivation& previous, const DerivativeForm& form) {
  const std::string_view text = previous.text.View();
  std::string next;
  if (form.simplified) {
    next = simplify::Simplified(text).value_or(std::string(text));
  } else {
    next = simplify::GroupQuotientsAsPeopleDo(text);
  }
  if (engine != nullptr) return engine->Derive(std::string_view(next));
  if (next.size() > ExprString::kCapacity) {
    Derivation tooLong;
    tooLong.failed = true;
    tooLong.cause = FailureCause::kLength;
    return tooLong;
  }
  return Derive(ExprString(next));
}

}  // namespace derive::console
