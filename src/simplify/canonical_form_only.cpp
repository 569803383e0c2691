#include "normal_form.h"

namespace derive::simplify {

// A build without FLINT has no normal form: the canonical form is shown.
Expr ShortestForm(Arena& /*arena*/, const Expr& canonical) { return canonical; }

}  // namespace derive::simplify
