/*
 * Finds the range a reading falls in, converts the reading to a pointer column for that range, and
 * reports whether the face currently up extends above the face band.
 */
#include "render/Ranging.h"

#include "measure/Rounding.h"

std::size_t RangeOf(std::span<const TRange> ranges, double reading) {
  // With lower bounds 0, 3 and 30, a reading of 5 gives range 1; anything below the second bound
  // stays in range 0.
  std::size_t range = 0;
  while (range + 1 < ranges.size() && reading >= ranges[range + 1].From) ++range;
  return range;
}

std::int32_t PointerPosition(const TRange& range, double reading) {
  return static_cast<std::int32_t>(
      RoundHalfEven(static_cast<long double>(reading) * range.K + range.C));
}

bool FaceUpReachesAboveTheBand(const TDial& dial, std::span<const std::int32_t> scaleFlags) {
  for (std::size_t range = 0; range < scaleFlags.size(); ++range) {
    // The first flagged range decides the result; when no range is flagged the result is false.
    if (scaleFlags[range] == 1) return ReachesAboveTheBand(dial.Faces[range]);
  }
  return false;
}
