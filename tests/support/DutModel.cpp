/*
 * Builds stereo input blocks by stepping the simulator's network with a sine, sample by sample,
 * and scaling its voltage and current answers to 16-bit samples; steady blocks become measured
 * sweep points through MeasurePoint.
 */
#include "DutModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/PointMeasure.h"
#include "winmm/sim/SimNetwork.h"

namespace {

std::int16_t Sample16(double value) {
  // Rounds to the nearest integer and clips to the int16 range before converting, so an
  // out-of-range answer saturates instead of wrapping.
  return static_cast<std::int16_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

}  // namespace

std::vector<std::int16_t> DutBlock(const std::string& dut, double volts,
                                   const std::function<double(int frame)>& frequencyAt) {
  constexpr int kSettleFrames = 22050;
  constexpr int kAhead = winmm::NetworkResponse::kLookahead;
  winmm::NetworkResponse network(*winmm::ParseNetwork(dut), kInputFrameRate);
  std::vector<std::int16_t> block(2 * kModelBlockFrames);
  double phase = 0;  // of the frame the network is given, kAhead after the one it answers for
  // Frames before 0 let the network settle and fill its lookahead, and their answers are dropped;
  // frequencyAt is asked only for frames from 0, the earlier ones taking frame 0's frequency.
  for (int n = -kSettleFrames - kAhead; n < kModelBlockFrames; ++n) {
    const auto answer = network.Step(volts * std::numbers::sqrt2 * std::sin(phase));
    phase += 2 * std::numbers::pi * frequencyAt(std::max(n + kAhead, 0)) / kInputFrameRate;
    if (n < 0) continue;
    block[2 * n] = Sample16(1000 * answer.volts * std::numbers::sqrt2 * 24 / 11.04);
    block[2 * n + 1] = Sample16(1000 * answer.amps * std::numbers::sqrt2 / 0.063);
  }
  return block;
}

std::vector<std::int16_t> SteadyBlock(const std::string& dut, double hertz, double volts) {
  return DutBlock(dut, volts, [hertz](int) { return hertz; });
}

std::complex<double> ModelImpedance(const std::string& dut, double hertz) {
  return 1.0 / winmm::AdmittanceAt(*winmm::ParseNetwork(dut), hertz);
}

SweepRun ModelRun(const std::string& dut, double from, double to, double step) {
  SweepRun run;
  double second = 0;
  // Each point is one second after the last; hertz accumulates by step, so 100 to 300 by 100 gives
  // 100, 200 and 300.
  for (double hertz = from; hertz <= to; hertz += step, ++second) {
    const auto measured = MeasurePoint(SteadyBlock(dut, hertz), hertz);
    run.points.push_back(MakeResultPoint(*measured, {.timeS = second,
                                                     .frequencyHz = hertz,
                                                     .sourceV = 1.9,
                                                     .meterVoltageV = measured->voltageV,
                                                     .meterCurrentMa = measured->currentMa}));
  }
  return run;
}
