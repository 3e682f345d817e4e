// The generator's sine and the texts of its controls, free of the stream so that any sample
// number can be computed and tested.
#pragma once

#include <cstdint>

#include "vcl/SysUtils.h"

class TForm1;

// The value of sample `sampleNumber`, counted from the opening of the output stream. The number
// is 64-bit so that the tone goes on undisturbed past 2^31 samples (about 27 hours at 22,050/s).
std::int16_t SineSample(std::int64_t sampleNumber, std::int32_t frameRate, std::int32_t frequency,
                        std::int32_t amplitude);

// Writes `count` samples, 16-bit little-endian, starting with sample number `firstSample`.
void FillSine(std::uint8_t* buffer, std::int32_t count, std::int64_t firstSample,
              std::int32_t frameRate, std::int32_t frequency, std::int32_t amplitude);

// The source voltage that a peak amplitude gives, in volts to 20 mV with two decimals.
String SourceVoltageText(std::int32_t amplitude);

// Writes GeneratorFrequency into the frequency display and the frequency slider's label.
void ShowGeneratorFrequency(TForm1& form);
