#pragma once

#include <array>
#include <cstddef>

namespace derive::check {

// Where an answer is compared with a derivative: first points that read
// well in a diagnostic, then a spread over [-10, 10] that avoids the
// integers, where many functions take special values (ln 1 = 0, sin 0 = 0).
inline constexpr std::size_t kReadablePoints = 16;
inline constexpr std::size_t kSpreadPoints = 48;
using SamplePoints = std::array<double, kReadablePoints + kSpreadPoints>;

[[nodiscard]] const SamplePoints& Samples();

// The value of every other letter, the same at every point: none is 0, 1 or
// an integer, none a simple multiple of another.
[[nodiscard]] double ConstantValue(std::size_t letterIndex);

}  // namespace derive::check
