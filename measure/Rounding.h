// Conversions of computed values to whole numbers: nearest integer, ties to the even neighbour
// (display rounding, sample values, step counts, pointer positions, shades).
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

// Exact for every value of the type: the halfway case is decided on the even neighbour, never
// away from zero, and nothing depends on the floating-point environment's rounding mode.
template <std::floating_point Real>
Real RoundHalfEvenIn(Real value) {
  const Real lower = std::floor(value);
  const Real fraction = value - lower;
  if (fraction < Real(0.5)) return lower;
  if (fraction > Real(0.5)) return lower + 1;
  return std::fmod(lower, Real(2)) == 0 ? lower : lower + 1;
}

inline double RoundHalfEven(double value) {
  return RoundHalfEvenIn(value);
}
// For values computed in extended precision, rounded without first narrowing them to double.
inline long double RoundHalfEven(long double value) {
  return RoundHalfEvenIn(value);
}

inline std::int64_t RoundToInt64(double value) {
  return static_cast<std::int64_t>(RoundHalfEven(value));
}
