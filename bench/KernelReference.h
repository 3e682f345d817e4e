// The reference the program's benchmarks are measured against: the bare smoothing-and-sum kernel
// of one meter on a full input block of a 1 kHz tone.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "measure/Capture.h"
#include "measure/Meter.h"

constexpr std::int32_t kInputBytes = 32000;  // 8,000 frames of 16-bit stereo at 44,100/s
constexpr const char* kReference = "BM_SmoothAndSumKernel";

// A full block of a 1 kHz tone on both channels, as the card would deliver it.
inline void FillWithTone(TCapture& capture) {
  capture = {};
  for (std::int32_t i = 0; i < kInputBytes / 2; ++i) {
    const int frame = i / 2;
    capture.Buffer[i] = static_cast<std::int32_t>(
        std::lround(10000 * std::sin(2 * std::numbers::pi * 1000 * frame / 44100)));
  }
}

inline void BM_SmoothAndSumKernel(benchmark::State& state) {
  const auto capture = std::make_unique<TCapture>();
  FillWithTone(*capture);
  const std::int32_t n = MeterSampleCount(kInputBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SmoothedSquareSum(capture->Buffer, 1, n, 2));
    benchmark::ClobberMemory();
  }
}
