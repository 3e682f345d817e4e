/*
 * Builds interleaved 16-bit stereo blocks from phasor tones plus seeded Gaussian noise. It also
 * turns RMS volts and milliamps into peak phasors on the sample scale.
 */
#include "ToneBlock.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "measure/PointMeasure.h"

std::vector<std::int16_t> ToneBlock(const std::vector<Tone>& voltage,
                                    const std::vector<Tone>& current, double noiseUnitsRms,
                                    unsigned seed) {
  std::mt19937 generator(seed);
  // The distribution needs a positive spread, so with no noise asked for it keeps 1 and its draws
  // are multiplied by zero.
  std::normal_distribution<double> noise(0, noiseUnitsRms > 0 ? noiseUnitsRms : 1);
  const double noiseScale = noiseUnitsRms > 0 ? 1 : 0;
  std::vector<std::int16_t> block(2 * kModelBlockFrames);
  for (int n = 0; n < kModelBlockFrames; ++n) {
    const std::vector<Tone>* channels[2] = {&voltage, &current};
    for (int ch = 0; ch < 2; ++ch) {
      double value = noiseScale * noise(generator);
      for (const Tone& tone : *channels[ch])
        value +=
            (tone.peakUnits * std::polar(1.0, 2 * std::numbers::pi * tone.hz * n / kInputFrameRate))
                .real();
      // Voltage goes to the even samples and current to the odd ones, each rounded and then
      // clipped to the int16 range.
      block[2 * n + ch] =
          static_cast<std::int16_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
    }
  }
  return block;
}

std::complex<double> VoltageUnits(std::complex<double> voltsRms) {
  // Converts volts to millivolts, then to sample units, then RMS to peak by √2.
  return voltsRms * 1000.0 / kMillivoltsPerUnit * std::numbers::sqrt2;
}

std::complex<double> CurrentUnits(std::complex<double> milliampsRms) {
  return milliampsRms / kMilliampsPerUnit * std::numbers::sqrt2;
}
