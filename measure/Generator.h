// The sine generator: its settings, its samples and the source voltmeter's readings of them, free
// of the stream so that any sample number can be computed and tested.
#pragma once

#include <cstdint>
#include <optional>

#include "vcl/SysUtils.h"

// The lowest frequency the generator plays; the frequency slider's range starts there too.
inline constexpr std::int32_t kLowestFrequency = 20;
// The amplitude slider's highest step: full amplitude, a peak of 32,700 sample units.
inline constexpr std::int32_t kHighestAmplitudeStep = 327;

struct TGenerator {
  std::int32_t Amplitude = 0;  // peak, sample units: the amplitude slider's position × 100
  std::int32_t Frequency = 0;  // Hz
};

// The value of sample `sampleNumber`, counted from the opening of the output stream. The number
// is 64-bit so that the tone goes on undisturbed past 2^31 samples (about 27 hours at 22,050/s).
std::int16_t SineSample(std::int64_t sampleNumber, std::int32_t frameRate, std::int32_t frequency,
                        std::int32_t amplitude);

// Writes `count` samples, 16-bit little-endian, starting with sample number `firstSample`.
void FillSine(std::uint8_t* buffer, std::int32_t count, std::int64_t firstSample,
              std::int32_t frameRate, std::int32_t frequency, std::int32_t amplitude);

// The source voltage that a peak amplitude gives, in volts to 20 mV, as the digital source
// displays show it. `correction` is the card's output against the designed one (1: as
// designed); it multiplies the millivolts before they are rounded.
double ShownSourceVolts(std::int32_t amplitude, double correction);
// The same as their text, with two decimals.
String SourceVoltageText(std::int32_t amplitude, double correction);

// The analog source voltmeter's reading for a peak amplitude, mV, with the card's correction.
double SourceReadingOf(std::int32_t amplitude, double correction);

// A frequency a user typed: whole Hz from kLowestFrequency to `highest`, blanks around it
// allowed; nothing for anything else.
std::optional<std::int32_t> TypedFrequency(const String& text, std::int32_t highest);
// A source voltage a user typed ("," or "." as the decimal point), as the amplitude slider's step
// whose source voltage (with the card's correction) comes nearest to it; nothing for a text that
// is no number, or a voltage below 0 or above what full amplitude shows on the displays.
std::optional<std::int32_t> TypedAmplitudeStep(const String& text, double correction);
