/*
 * Converts between a stream's PCM bytes (8-bit unsigned or 16-bit signed, one or two channels) and
 * 16-bit signed samples. IsPlayableFormat decides which formats the other functions may be given.
 * SampleAt reads one sample on the 16-bit scale. ToStereo16 and AppendSamples16 build on SampleAt
 * to read whole frames, while StoreSamples16 writes samples back in the stream's own sample size.
 */
#include "winmm/SampleFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace winmm {

bool IsPlayableFormat(const WAVEFORMATEX& format) {
  const bool layout = format.wFormatTag == WAVE_FORMAT_PCM &&
                      (format.nChannels == 1 || format.nChannels == 2) &&
                      (format.wBitsPerSample == 8 || format.wBitsPerSample == 16);
  if (!layout) return false;
  // Bytes per frame, e.g. stereo 16-bit is 2 * 2 = 4, so at 44100 Hz nAvgBytesPerSec must be
  // exactly 176400.
  const DWORD blockAlign = format.nChannels * (format.wBitsPerSample / 8u);
  return format.nSamplesPerSec >= 1000 && format.nSamplesPerSec <= 192000 &&
         format.nBlockAlign == blockAlign &&
         format.nAvgBytesPerSec == blockAlign * format.nSamplesPerSec;
}

std::int16_t SampleAt(const std::uint8_t* data, const WAVEFORMATEX& format, int index) {
  // 8-bit samples are unsigned around 128: byte 0 gives -32768, 128 gives 0 and 255 gives 127 *
  // 256 = 32512; the subtraction is done in int, so nothing wraps.
  if (format.wBitsPerSample == 8) return static_cast<std::int16_t>((data[index] - 128) * 256);
  // Little-endian on the wire, as on every machine this runs on.
  std::int16_t sample;
  // `index` counts samples, so the byte offset is twice it; memcpy reads the two bytes whatever
  // the pointer's alignment.
  std::memcpy(&sample, data + 2 * index, sizeof sample);
  return sample;
}

std::int16_t SaturateToInt16(double value) {
  // NaN would pass through clamp unchanged, since every comparison with it is false, so it is
  // turned into 0 first.
  if (std::isnan(value)) return 0;
  // Clamping first keeps lrint's result inside int16 range, e.g. 40000.0 becomes 32767; lrint
  // rounds in the current rounding mode, which is to nearest, ties to even, by default.
  return static_cast<std::int16_t>(std::lrint(std::clamp(value, -32768.0, 32767.0)));
}

std::int16_t ApplyVolume(std::int16_t sample, std::uint16_t volume) {
  // The product fits in 32 bits: 32767 * 65535 = 2147385345. Division truncates toward zero, e.g.
  // 1000 at volume 0x8000 gives 32768000 / 65535 = 500.
  return static_cast<std::int16_t>(sample * static_cast<std::int32_t>(volume) / 0xFFFF);
}

void ToStereo16(const std::uint8_t* data, const WAVEFORMATEX& format, int frames, DWORD volume,
                std::int16_t* out) {
  // Low word is the left channel and high word the right, e.g. 0x8000FFFF keeps the left channel
  // whole and about halves the right.
  const auto left = static_cast<std::uint16_t>(volume & 0xFFFFu);
  const auto right = static_cast<std::uint16_t>(volume >> 16);
  const int channels = format.nChannels;
  for (int frame = 0; frame < frames; ++frame) {
    const std::int16_t l = SampleAt(data, format, frame * channels);
    const std::int16_t r = channels == 2 ? SampleAt(data, format, frame * channels + 1) : l;
    out[2 * frame] = ApplyVolume(l, left);
    out[2 * frame + 1] = ApplyVolume(r, right);
  }
}

void AppendSamples16(const std::uint8_t* data, const WAVEFORMATEX& format, int frames,
                     std::vector<std::int16_t>& out) {
  // `count` is in samples, not frames; out grows by frames * channels.
  const int count = frames * format.nChannels;
  for (int index = 0; index < count; ++index) out.push_back(SampleAt(data, format, index));
}

void StoreSamples16(const std::int16_t* samples, const WAVEFORMATEX& format, int frames,
                    std::uint8_t* out) {
  const int count = frames * format.nChannels;
  if (format.wBitsPerSample == 16) {
    // 16-bit output takes the samples' bytes as they are.
    std::memcpy(out, samples, sizeof(std::int16_t) * static_cast<std::size_t>(count));
    return;
  }
  for (int index = 0; index < count; ++index) {
    // Inverse of SampleAt's 8-bit case, keeping only the high byte: -32768 gives -128 + 128 = 0
    // and 32767 gives 127 + 128 = 255.
    out[index] = static_cast<std::uint8_t>((samples[index] >> 8) + 128);
  }
}

}  // namespace winmm
