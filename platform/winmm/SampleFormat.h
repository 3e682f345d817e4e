// Conversions between a stream's PCM frames (8-bit unsigned or 16-bit signed little-endian,
// mono or stereo, left first) and the 16-bit samples the backends work with.
#pragma once

#include <cstdint>
#include <vector>

#include "winmm/mmsystem.h"

namespace winmm {

// Only PCM with 1 or 2 channels of 8 or 16 bits, a rate the sound systems take, and a block
// alignment and byte rate that agree with the rest.
bool IsPlayableFormat(const WAVEFORMATEX& format);

// Sample `index` (frame * channels + channel) on the 16-bit scale.
std::int16_t SampleAt(const std::uint8_t* data, const WAVEFORMATEX& format, int index);

// The nearest 16-bit sample to `value` (on the 16-bit scale), ties to even: beyond the range the
// nearest end, and 0 for what is not a number.
std::int16_t SaturateToInt16(double value);

// One channel's share of a device volume: 0xFFFF keeps the sample, 0 silences it.
std::int16_t ApplyVolume(std::int16_t sample, std::uint16_t volume);

// `frames` frames as stereo 16-bit pairs, a mono sample going to both channels, each channel
// scaled by its word of `volume` (low word left, high word right).
void ToStereo16(const std::uint8_t* data, const WAVEFORMATEX& format, int frames, DWORD volume,
                std::int16_t* out);

// Appends the frames' samples, unscaled, on the 16-bit scale in the stream's channel layout.
void AppendSamples16(const std::uint8_t* data, const WAVEFORMATEX& format, int frames,
                     std::vector<std::int16_t>& out);

// Writes interleaved 16-bit samples (the format's channel count) in the format's sample size.
void StoreSamples16(const std::int16_t* samples, const WAVEFORMATEX& format, int frames,
                    std::uint8_t* out);

}  // namespace winmm
