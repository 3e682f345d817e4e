// Conversions of computed values to whole numbers: nearest integer, ties to the even neighbour
// (display rounding, sample values, step counts, pointer positions, shades).
#pragma once

#include <cmath>
#include <cstdint>

// Exact for every double: the halfway case is decided on the even neighbour, never away from
// zero, and nothing depends on the floating-point environment's rounding mode.
inline double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

inline std::int64_t RoundToInt64(double value) {
  return static_cast<std::int64_t>(RoundHalfEven(value));
}
