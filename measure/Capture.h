// The latest input block as the meters read it.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::int32_t kCaptureCapacity = 44100;

struct TCapture {
  // The block's 16-bit samples in their interleaved order: even positions the left channel
  // (voltage), odd positions the right (current). Positions past the block stay as they were,
  // zero until a longer block came.
  std::array<std::int32_t, kCaptureCapacity> Buffer{};
  std::int32_t BlockSampleCount = 0;   // samples in the latest block
  std::int32_t SamplesPerChannel = 0;  // values each meter took in its latest pass
};

// Takes a block of `size` bytes of 16-bit little-endian samples. A block longer than the buffer
// keeps its first kCaptureCapacity samples rather than running past the end.
void StoreBlock(TCapture& capture, const std::uint8_t* bytes, std::int32_t size);

// No block: the capture is as before the first one, so the meters read zero until the next.
void ClearBlock(TCapture& capture);
