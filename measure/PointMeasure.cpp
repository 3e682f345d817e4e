#include "measure/PointMeasure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace {

using Phasor = std::complex<double>;

// The tone's phasor of a window is sum x[n] e^(-j w n). Written as n = first + m B + r, the sum
// over the chunks m is taken for every lane r (and channel) on its own, each sample multiplied by
// the chunk's phasor e^(-j w (first + m B)): the inner loop does the same few multiplications for
// every lane, which the compiler turns into vector instructions, and costs no sine per sample.
// The lanes' phasors e^(-j w r) are applied once at the end. A lane adds a few hundred terms,
// so single precision keeps its sums to about a millionth, and halves the work of double.
constexpr int kChunkFrames = 32;
constexpr int kLanes = 2 * kChunkFrames;  // interleaved: lane 2r is the voltage, 2r + 1 the current

struct ChannelSums {
  Phasor tone;
  double sum = 0;
  double square = 0;
};

struct WindowSums {
  std::array<ChannelSums, 2> channel;
  long frames = 0;
};

struct LaneSums {
  std::array<float, kLanes> re{}, im{}, sum{}, square{};

  template <class Sample>
  [[gnu::always_inline]] void Add(const Sample* x, int lanes, Phasor chunk) {
    const auto c = static_cast<float>(chunk.real());
    const auto s = static_cast<float>(chunk.imag());
    for (int k = 0; k < lanes; ++k) {
      const auto v = static_cast<float>(x[k]);
      re[k] += v * c;
      im[k] += v * s;
      sum[k] += v;
      square[k] += v * v;
    }
  }
};

// The chunks of a window, then the frames left over.
template <class Sample>
[[gnu::always_inline]] inline void AddChunks(LaneSums& lanes, const Sample* x, long frames,
                                             Phasor chunk, Phasor chunkStep) {
  const long chunks = frames / kChunkFrames;
  for (long m = 0; m < chunks; ++m, x += kLanes) {
    lanes.Add(x, kLanes, chunk);
    chunk *= chunkStep;
  }
  lanes.Add(x, static_cast<int>(2 * (frames - chunks * kChunkFrames)), chunk);
}

// On x86-64 the loop is built twice, for the vector instructions every such processor has and
// for the twice as wide ones of most made since 2013, and the processor's own is chosen when the
// program loads: a point then costs 3 us instead of 5.
// The choice is made by a resolver that runs before ThreadSanitizer's run time is up, which the
// sanitizer's instrumentation of it crashes; a thread-sanitized build keeps the one default.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define WIDE_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define WIDE_VECTOR_CLONES
#endif

WIDE_VECTOR_CLONES void SumChunks(LaneSums& lanes, const std::int16_t* x, long frames, Phasor chunk,
                                  Phasor chunkStep) {
  AddChunks(lanes, x, frames, chunk, chunkStep);
}

WIDE_VECTOR_CLONES void SumChunks(LaneSums& lanes, const std::int32_t* x, long frames, Phasor chunk,
                                  Phasor chunkStep) {
  AddChunks(lanes, x, frames, chunk, chunkStep);
}

template <class Sample>
WindowSums SumWindow(const Sample* interleaved, long first, long frames, double omega) {
  LaneSums lanes;
  SumChunks(lanes, interleaved + 2 * first, frames,
            std::polar(1.0, -omega * static_cast<double>(first)),
            std::polar(1.0, -omega * kChunkFrames));

  WindowSums window;
  window.frames = frames;
  const Phasor laneStep = std::polar(1.0, -omega);
  Phasor lane = 1;
  for (int r = 0; r < kChunkFrames; ++r, lane *= laneStep) {
    for (int ch = 0; ch < 2; ++ch) {
      const int k = 2 * r + ch;
      window.channel[ch].tone += Phasor(lanes.re[k], lanes.im[k]) * lane;
      window.channel[ch].sum += lanes.sum[k];
      window.channel[ch].square += lanes.square[k];
    }
  }
  return window;
}

// One channel's tone over the two halves of the window, as RMS phasors in sample units.
struct ChannelTone {
  Phasor whole;
  bool steady = true;
};

// Share of a channel's power its tone must hold, and how far the halves' phasors may differ as a
// part of the tone (5 % is 3 degrees) beyond what the rest of the signal explains.
constexpr double kToneShare = 0.5;
constexpr double kHalvesTolerance = 0.05;
constexpr double kNoiseAllowance = 4;  // standard deviations of the halves' difference

ChannelTone Analyse(const ChannelSums& a, long aFrames, const ChannelSums& b, long bFrames) {
  const double frames = static_cast<double>(aFrames + bFrames);
  ChannelTone tone;
  tone.whole = (a.tone + b.tone) * (std::numbers::sqrt2 / frames);
  const double mean = (a.sum + b.sum) / frames;
  const double power = (a.square + b.square) / frames - mean * mean;
  if (power < kToneFloorUnits * kToneFloorUnits) return tone;  // nothing to judge the block by

  const double level = std::abs(tone.whole);
  const double tonePower = level * level;
  // White noise of RMS sigma moves each component of a half's phasor by sigma / sqrt(frames).
  const double sigma = std::sqrt(std::max(0.0, power - tonePower));
  const double allowed =
      kHalvesTolerance * level +
      kNoiseAllowance * sigma *
          std::sqrt(1.0 / static_cast<double>(aFrames) + 1.0 / static_cast<double>(bFrames));
  const Phasor firstHalf = a.tone * (std::numbers::sqrt2 / static_cast<double>(aFrames));
  const Phasor secondHalf = b.tone * (std::numbers::sqrt2 / static_cast<double>(bFrames));
  tone.steady = tonePower >= kToneShare * power && std::abs(firstHalf - secondHalf) <= allowed;
  return tone;
}

template <class Sample>
std::optional<PointMeasurement> Measure(std::span<const Sample> samples, double frequencyHz,
                                        const PointCalibration& calibration) {
  if (!(frequencyHz > 0) || frequencyHz >= kInputFrameRate / 2) return std::nullopt;
  const long frames = static_cast<long>(samples.size() / 2);
  const double period = kInputFrameRate / frequencyHz;
  const long periods = static_cast<long>(std::floor(static_cast<double>(frames) / period));
  if (periods < 2) return std::nullopt;
  const long split = std::lround(static_cast<double>(periods / 2) * period);
  const long length = std::min(frames, std::lround(static_cast<double>(periods) * period));
  const double omega = 2 * std::numbers::pi * frequencyHz / kInputFrameRate;

  const WindowSums first = SumWindow(samples.data(), 0, split, omega);
  const WindowSums second = SumWindow(samples.data(), split, length - split, omega);
  const ChannelTone voltage =
      Analyse(first.channel[0], first.frames, second.channel[0], second.frames);
  const ChannelTone current =
      Analyse(first.channel[1], first.frames, second.channel[1], second.frames);

  PointMeasurement point;
  const Phasor volts = voltage.whole * (kMillivoltsPerUnit / 1000 * calibration.voltmeter);
  const Phasor milliamps = current.whole * (kMilliampsPerUnit * calibration.ammeter);
  point.voltageV = std::abs(volts);
  point.currentMa = std::abs(milliamps);
  point.steady = voltage.steady && current.steady;
  if (std::abs(current.whole) >= kToneFloorUnits) {
    const Phasor ohms = volts / (milliamps / 1000.0);
    point.impedanceOhm = std::abs(ohms);
    point.resistanceOhm = ohms.real();
    point.reactanceOhm = ohms.imag();
    if (std::abs(voltage.whole) >= kToneFloorUnits)
      point.phaseDeg = std::arg(ohms) * 180 / std::numbers::pi;
  }
  return point;
}

}  // namespace

std::optional<PointMeasurement> MeasurePoint(std::span<const std::int16_t> interleavedStereo,
                                             double frequencyHz,
                                             const PointCalibration& calibration) {
  return Measure(interleavedStereo, frequencyHz, calibration);
}

std::optional<PointMeasurement> MeasurePoint(std::span<const std::int32_t> interleavedStereo,
                                             double frequencyHz,
                                             const PointCalibration& calibration) {
  return Measure(interleavedStereo, frequencyHz, calibration);
}

ResultPoint MakeResultPoint(const PointMeasurement& measured, const PointContext& context) {
  return {
      .timeS = context.timeS,
      .frequencyHz = context.frequencyHz,
      .sourceV = context.sourceV,
      .voltageV = measured.voltageV,
      .currentMa = measured.currentMa,
      .impedanceOhm = measured.impedanceOhm,
      .phaseDeg = measured.phaseDeg,
      .resistanceOhm = measured.resistanceOhm,
      .reactanceOhm = measured.reactanceOhm,
      .meterVoltageV = context.meterVoltageV,
      .meterCurrentMa = context.meterCurrentMa,
  };
}
