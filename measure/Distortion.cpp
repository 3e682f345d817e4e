/*
 * Compares the root of the harmonics' summed power with the fundamental's magnitude.
 */
#include "measure/Distortion.h"

#include <cmath>

std::optional<double> DistortionPercent(const BlockHarmonics& harmonics, int channel) {
  const auto& tone = harmonics.tone[channel];
  const double fundamental = std::abs(tone[0]);
  if (fundamental < kToneFloorUnits || harmonics.count < 2) return std::nullopt;
  double power = 0;
  // For example, harmonics of 3 and 4 against 100 give 5 %.
  for (int k = 1; k < harmonics.count; ++k) power += std::norm(tone[k]);
  return 100 * std::sqrt(power) / fundamental;
}
