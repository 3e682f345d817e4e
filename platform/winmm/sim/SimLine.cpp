#include "winmm/sim/SimLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace winmm {
namespace {

constexpr int kRingSize = 1 << 17;  // about 6 s at 22050 frames per second
constexpr int kHalfTaps = 16;
constexpr int kTaps = 2 * kHalfTaps;
constexpr int kPhases = 256;

using Kernel = std::array<std::array<double, kTaps>, kPhases + 1>;

// Blackman-windowed sinc, one row per fractional position, each row summing to exactly 1 so a
// constant passes unchanged. Row 0 is the identity: samples that fall on an output frame are
// read back as they were written.
Kernel MakeKernel() {
  Kernel kernel{};
  for (int phase = 0; phase <= kPhases; ++phase) {
    const double fraction = static_cast<double>(phase) / kPhases;
    double sum = 0;
    for (int tap = 0; tap < kTaps; ++tap) {
      const double x = tap - (kHalfTaps - 1) - fraction;
      const bool onFrame = x == std::round(x);
      const double sinc =
          onFrame ? (x == 0 ? 1.0 : 0.0) : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * x / kHalfTaps) +
                            0.08 * std::cos(2 * std::numbers::pi * x / kHalfTaps);
      kernel[phase][tap] = sinc * window;
      sum += kernel[phase][tap];
    }
    for (double& weight : kernel[phase]) weight /= sum;
  }
  return kernel;
}

const Kernel& TheKernel() {
  static const Kernel kernel = MakeKernel();
  return kernel;
}

}  // namespace

SimLine::SimLine() : ring_(kRingSize, 0.0f) {}

void SimLine::Restart(int rate) {
  rate_ = rate;
  ring_.assign(kRingSize, 0.0f);
  end_ = 0;
}

void SimLine::Write(long long index, const float* samples, int count) {
  for (long long gap = std::max(end_, index - kRingSize); gap < index; ++gap) {
    ring_[gap & (kRingSize - 1)] = 0.0f;
  }
  for (int i = 0; i < count; ++i) ring_[(index + i) & (kRingSize - 1)] = samples[i];
  end_ = std::max(end_, index + count);
}

void SimLine::Truncate(long long index) {
  if (index < end_) end_ = std::max(index, 0LL);
}

double SimLine::SampleAt(long long index) const {
  if (index < 0 || index >= end_ || index < end_ - kRingSize) return 0;
  return ring_[index & (kRingSize - 1)];
}

// Between two of the kernel's rows the weights are interpolated linearly, so a position is
// read to a small part of a row's step: 1/256 of an output frame would be 0.26 degree at 8 kHz.
// A position on a row (an input at twice the output's rate reads rows 0 and 128) takes that row
// alone.
double SimLine::ValueAt(double position) const {
  const double whole = std::floor(position);
  const double row = (position - whole) * kPhases;
  const int phase = std::min(static_cast<int>(row), kPhases - 1);
  const double t = row - phase;
  const long long first = static_cast<long long>(whole) - (kHalfTaps - 1);
  std::array<double, kTaps> samples;
  if (first >= 0 && first + kTaps <= end_ && first >= end_ - kRingSize) {
    for (int tap = 0; tap < kTaps; ++tap) samples[tap] = ring_[(first + tap) & (kRingSize - 1)];
  } else {
    for (int tap = 0; tap < kTaps; ++tap) samples[tap] = SampleAt(first + tap);
  }
  const auto& before = TheKernel()[phase];
  double value = 0;
  if (t == 0) {
    for (int tap = 0; tap < kTaps; ++tap) value += before[tap] * samples[tap];
    return value;
  }
  const auto& after = TheKernel()[phase + 1];
  for (int tap = 0; tap < kTaps; ++tap)
    value += (before[tap] + t * (after[tap] - before[tap])) * samples[tap];
  return value;
}

}  // namespace winmm
