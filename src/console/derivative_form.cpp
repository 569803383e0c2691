#include "derivative_form.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "regroup.h"
#include "simplify.h"

namespace derive::console {

// Defined here, with the destructor, because the header only declares Arena and unique_ptr needs
// the complete type to delete it.
SimplifierWorkspace::SimplifierWorkspace() : arena_(std::make_unique<simplify::Arena>()) {}
SimplifierWorkspace::~SimplifierWorkspace() = default;

namespace {

// The workspace's arena, or a new one for this call alone.
class ArenaFor {
 public:
  explicit ArenaFor(const DerivativeForm& form)
      : arena_(form.workspace != nullptr ? &form.workspace->Arena() : &own_) {}
  [[nodiscard]] simplify::Arena& Get() const { return *arena_; }

 private:
  simplify::Arena own_;
  simplify::Arena* arena_;
};

// The common notation's pi is the number: LaTeX has a letter for it, where
// a name of two letters is set upright. Braced, so that no letter after it
// runs into the command.
void TypesetPi(std::string& latex) {
  static constexpr std::string_view kName = "\\mathrm{pi}";
  static constexpr std::string_view kLetter = "{\\pi}";
  for (std::size_t at = latex.find(kName); at != std::string::npos;
       at = latex.find(kName, at + kLetter.size())) {
    latex.replace(at, kName.size(), kLetter);
  }
}

}  // namespace

void WriteDerivative(ByteSink& output, std::string_view derivative, const DerivativeForm& form) {
  if (!form.simplified && !form.latex) {
    output.Write(derivative);
    return;
  }
  const ArenaFor arena(form);
  std::optional<std::string> shown =
      form.latex ? simplify::AsLatex(arena.Get(), derivative, form.simplified)
                 : simplify::Simplified(arena.Get(), derivative);
  if (shown && form.latex && form.common) TypesetPi(*shown);
  output.Write(shown ? std::string_view(*shown) : derivative);
}

// `order` must not be negative: the cast to size_t would turn -1 into an enormous count.
std::string OrderName(int order) {
  std::string name = "f";
  if (order <= 3) {
    name.append(static_cast<std::size_t>(order), '\'');
  } else {
    name += "^(";
    name += std::to_string(order);
    name += ')';
  }
  return name;
}

void WriteValue(ByteSink& output, int order, std::string_view text, const DerivativeForm& form) {
  const ArenaFor arena(form);
  const simplify::Value value = simplify::ValueAt(
      arena.Get(), text, order == 0 ? simplify::Reading::kInput : simplify::Reading::kDerivative,
      *form.at);
  output.Write(OrderName(order));
  output.Write("(");
  output.Write(form.atText);
  output.Write(") = ");
  switch (value.kind) {
    case simplify::Value::Kind::kUndefined:
      output.Write("undefined");
      return;
    case simplify::Value::Kind::kUnknown:
      output.Write("unknown");
      return;
    case simplify::Value::Kind::kOverflow:
      // a value that exists but is too large for a double
      output.Write("overflow");
      return;
    case simplify::Value::Kind::kNumber:
      break;
  }
  // Twelve significant digits: the last few of a double are rounding.
  char buffer[32];
  const double number = value.number == 0.0 ? 0.0 : value.number;  // no "-0"
  const int length = std::snprintf(buffer, sizeof buffer, "%.12g", number);
  output.Write(std::string_view(buffer, static_cast<std::size_t>(length)));
}

std::string NextOrderText(const Derivation& previous, const DerivativeForm& form) {
  const std::string_view text = previous.text.View();
  if (form.simplified) {
    // The temporary ArenaFor lives until the end of this statement, long enough for the call. Text
    // the simplifier cannot handle goes on unchanged, without the grouping below.
    return simplify::Simplified(ArenaFor(form).Get(), text).value_or(std::string(text));
  }
  return simplify::GroupQuotientsAsPeopleDo(text);
}

}  // namespace derive::console
