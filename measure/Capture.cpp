/*
 * Decodes a block of little-endian 16-bit samples into the capture's buffer, capped at
 * kCaptureCapacity.
 */
#include "measure/Capture.h"

#include <algorithm>

void StoreBlock(TCapture& capture, const std::uint8_t* bytes, std::int32_t size) {
  // A trailing odd byte is ignored: 7 bytes give 3 samples.
  capture.BlockSampleCount = std::min(size / 2, kCaptureCapacity);
  for (std::int32_t i = 0; i < capture.BlockSampleCount; ++i) {
    const auto bits = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    capture.Buffer[i] = static_cast<std::int16_t>(bits);
  }
}

void ClearBlock(TCapture& capture) {
  capture.Buffer.fill(0);
  capture.BlockSampleCount = 0;
}
