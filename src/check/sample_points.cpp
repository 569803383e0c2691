/*
 * Builds the fixed table of sample points at compile time, and spaces the constants' values evenly
 * by letter index.
 */
#include "check/sample_points.h"

namespace derive::check {

namespace {

constexpr SamplePoints MakeSamples() {
  SamplePoints points = {0.5,  1.5,  2.5, -0.5, -1.5,  0.25, 3.0,  -2.5,
                         0.75, -3.5, 4.5, 1.25, -0.25, 5.5,  -4.5, 0.1};
  // Symmetric pairs, 0.4113 apart.
  for (std::size_t k = 0; k < kSpreadPoints / 2; ++k) {
    // k runs from 0 to 23, so x goes from 0.137 to 9.5969 and the pairs fill indexes 16 to 63.
    const double x = 0.137 + 0.4113 * static_cast<double>(k);
    points[kReadablePoints + 2 * k] = x;
    points[kReadablePoints + 2 * k + 1] = -x;
  }
  return points;
}

constexpr SamplePoints kSamples = MakeSamples();

}  // namespace

const SamplePoints& Samples() { return kSamples; }

double ConstantValue(std::size_t letterIndex) {
  return 1.3 + 0.2371 * static_cast<double>(letterIndex);
}

}  // namespace derive::check
