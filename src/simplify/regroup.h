#pragma once

#include <string>
#include <string_view>

namespace derive::simplify {

// The same text with every chain of quotients a/b/c grouped as people read
// it, ((a/b)/c), and nothing else changed, so that derive, which reads
// a/b/c as a/(b/c), takes it as it was meant: the engine writes such chains
// for people ("1/2/(1+(x/2)^2)" for the derivative of arctan(x/2)).
[[nodiscard]] std::string GroupQuotientsAsPeopleDo(std::string_view text);

// The same text with every chain a/b/c grouped as derive reads an input,
// a/(b/c), so that people (and the simplifier's reader) take it as derive
// does.
[[nodiscard]] std::string GroupQuotientsAsDeriveDoes(std::string_view text);

}  // namespace derive::simplify
