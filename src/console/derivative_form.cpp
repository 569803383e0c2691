#include "derivative_form.h"

#include <optional>
#include <string>

#include "simplify.h"

namespace derive::console {

void WriteDerivative(ByteSink& output, std::string_view derivative, const DerivativeForm& form) {
  if (!form.simplified) {
    output.Write(derivative);
    return;
  }
  const std::optional<std::string> simplified = simplify::Simplified(derivative);
  output.Write(simplified ? std::string_view(*simplified) : derivative);
}

}  // namespace derive::console
