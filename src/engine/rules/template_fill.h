#pragma once

#include <initializer_list>
#include <string_view>

#include "derive/expr_string.h"
#include "text/resource_guard.h"

namespace derive {

// A named text that a template refers to as {name}.
struct TemplateArg {
  std::string_view name;
  std::string_view text;
};

// out becomes `pattern` with every {name} replaced by the text of that
// argument; everything else is literal. A result past 255 characters fails
// the derivation. `out` must not be one of the arguments.
void FillTemplate(Budget& budget, ExprString& out, std::string_view pattern,
                  std::initializer_list<TemplateArg> args);

}  // namespace derive
