// The reference the program's benchmarks are measured against: the bare smoothing-and-sum kernel
// of one meter on a full input block of a 1 kHz tone.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "measure/MeasureState.h"
#include "measure/Meter.h"

constexpr std::int32_t kInputBytes = 32000;  // 8,000 frames of 16-bit stereo at 44,100/s
constexpr const char* kReference = "BM_SmoothAndSumKernel";

// A full block of a 1 kHz tone on both channels, as the card would deliver it, and the
// calibrations of start-up.
inline void FillCaptureWithTone() {
  ResetMeasureState();
  for (std::int32_t i = 0; i < kInputBytes / 2; ++i) {
    const int frame = i / 2;
    CaptureBuffer[i] = static_cast<std::int32_t>(
        std::lround(10000 * std::sin(2 * std::numbers::pi * 1000 * frame / 44100)));
  }
  VoltmeterCalibration = 11.04;
  AmmeterCalibration = 0.063;
}

inline void BM_SmoothAndSumKernel(benchmark::State& state) {
  FillCaptureWithTone();
  const std::int32_t n = MeterSampleCount(kInputBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SmoothedSquareSum(CaptureBuffer, 1, n, 2, AmmeterTrace));
    benchmark::ClobberMemory();
  }
}
