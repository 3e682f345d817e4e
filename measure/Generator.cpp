/*
 * Computes the generator's samples and the source readings from plain arguments, with no stream
 * state. SineSample gives any sample from its number alone, and FillSine packs a run of them
 * little-endian. ShownSourceVolts and SourceReadingOf turn an amplitude into what the digital and
 * analog source displays show. TypedFrequency and TypedAmplitudeStep check typed text, and the
 * latter maps a voltage back onto the slider's steps through the same corrected millivolts the
 * displays use.
 */
#include "measure/Generator.h"

#include <algorithm>
#include <cmath>

#include "measure/Correction.h"
#include "measure/Rounding.h"
#include "tk7/Calibration.h"

std::int16_t SineSample(std::int64_t sampleNumber, std::int32_t frameRate, std::int32_t frequency,
                        std::int32_t amplitude) {
  // Evaluated left to right and with 3.14159 rather than full-precision pi: every sample value
  // the bench puts out follows from exactly this expression.
  const double x = static_cast<double>(sampleNumber) / frameRate * 3.14159 * 2 * frequency;
  // |sin| is at most 1, so for the slider's amplitudes (at most 32,700) the rounded value stays
  // inside 16 bits and the cast does not wrap.
  return static_cast<std::int16_t>(RoundHalfEven(std::sin(x) * amplitude));
}

void FillSine(std::uint8_t* buffer, std::int32_t count, std::int64_t firstSample,
              std::int32_t frameRate, std::int32_t frequency, std::int32_t amplitude) {
  for (std::int32_t i = 0; i < count; ++i) {
    const auto bits =
        static_cast<std::uint16_t>(SineSample(firstSample + i, frameRate, frequency, amplitude));
    // Low byte first. The cast to 16 unsigned bits keeps a negative sample's two's-complement
    // bits, so -1 is written as 0xFF, 0xFF.
    buffer[2 * i] = static_cast<std::uint8_t>(bits & 0xFF);
    buffer[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
  }
}

double ShownSourceVolts(std::int32_t amplitude, double correction) {
  const double millivolts = tk7::SourceMillivolts(amplitude) * correction;
  // Snaps to whole 20 mV steps: 1,234 mV is 61.7 steps, rounded to 62, shown as 1.24 V.
  const std::int64_t steps = RoundToInt64(millivolts / 20);
  return static_cast<double>(steps * 20) / 1000;
}

String SourceVoltageText(std::int32_t amplitude, double correction) {
  return FormatFixed(ShownSourceVolts(amplitude, correction), 2);
}

// In extended precision, the constants used exactly as written.
double SourceReadingOf(std::int32_t amplitude, double correction) {
  return static_cast<double>(tk7::AnalogSourceMillivolts(amplitude)) * correction;
}

std::optional<std::int32_t> TypedFrequency(const String& text, std::int32_t highest) {
  const std::optional<double> hertz = ParseDecimal(text);
  // Fractional hertz fail the floor test ("50.5" gives nothing), and both bounds are inclusive.
  if (!hertz || *hertz != std::floor(*hertz) || *hertz < kLowestFrequency || *hertz > highest)
    return std::nullopt;
  return static_cast<std::int32_t>(*hertz);
}

std::optional<std::int32_t> TypedAmplitudeStep(const String& text, double correction) {
  const std::optional<double> volts = ParseDecimal(text);
  // The ceiling is the displayed, already rounded voltage of full amplitude, so anything the
  // display can show at full amplitude is accepted.
  if (!volts || *volts < 0 || *volts > ShownSourceVolts(kHighestAmplitudeStep * 100, correction))
    return std::nullopt;
  const double millivoltsPerStep = tk7::SourceMillivolts(100) * correction;
  // The typed millivolts divided by the corrected millivolts of amplitude 100, one slider step,
  // rounded with ties to even; the min below keeps a value just under the ceiling from rounding
  // past step 327.
  const auto step = static_cast<std::int32_t>(RoundHalfEven(*volts * 1000 / millivoltsPerStep));
  return std::min(step, kHighestAmplitudeStep);
}
