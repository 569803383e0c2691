#include "notation/known_names.h"

#include <string_view>

#include "catalog/functions.h"

namespace derive::notation {

const KnownName* KnownNameCalled(std::string_view letters) {
  for (const KnownName& name : kKnownNames) {
    if (name.typed == letters) return &name;
  }
  return nullptr;
}

const KnownName* LongestKnownNameAt(std::string_view letters) {
  const KnownName* longest = nullptr;
  for (const KnownName& name : kKnownNames) {
    if (!letters.starts_with(name.typed)) continue;
    if (longest == nullptr || name.typed.size() > longest->typed.size()) longest = &name;
  }
  return longest;
}

bool IsPi(std::string_view letters) {
  const KnownName* known = KnownNameCalled(letters);
  return known != nullptr && known->meaning == Meaning::kPi;
}

// The catalog lists a longer name before a name it extends, so the first
// that matches is the longest.
const catalog::Function* LeadingFunction(std::string_view letters) {
  for (const catalog::Function& function : catalog::kFunctions) {
    if (letters.starts_with(function.name)) return &function;
  }
  return nullptr;
}

}  // namespace derive::notation
