// Converting a computed value to a whole number: nearest integer, halves to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

// Uses the floating-point unit's rounding mode, which this program never changes from the default
// (to nearest, ties to even).
inline std::int32_t RoundHalfEven(long double value) {
  return static_cast<std::int32_t>(std::nearbyintl(value));
}
