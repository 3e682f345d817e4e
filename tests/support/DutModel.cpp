#include "DutModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/PointMeasure.h"
#include "winmm/sim/SimDut.h"

namespace {

std::int16_t Sample16(double value) {
  return static_cast<std::int16_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

}  // namespace

std::vector<std::int16_t> DutBlock(const std::string& dut, double volts,
                                   const std::function<double(int frame)>& frequencyAt) {
  constexpr int kSettleFrames = 22050;
  winmm::DutFilter filter(*winmm::ParseDut(dut), kInputFrameRate);
  std::vector<std::int16_t> block(2 * kModelBlockFrames);
  double phase = 0;
  for (int n = -kSettleFrames; n < kModelBlockFrames; ++n) {
    const double mv = 1000 * volts * std::numbers::sqrt2 * std::sin(phase);
    const double ma = 1000 * filter.Step(mv / 1000);
    phase += 2 * std::numbers::pi * frequencyAt(std::max(n, 0)) / kInputFrameRate;
    if (n < 0) continue;
    block[2 * n] = Sample16(mv * std::numbers::sqrt2 * 24 / 11.04);
    block[2 * n + 1] = Sample16(ma * std::numbers::sqrt2 / 0.063);
  }
  return block;
}

std::vector<std::int16_t> SteadyBlock(const std::string& dut, double hertz, double volts) {
  return DutBlock(dut, volts, [hertz](int) { return hertz; });
}

std::complex<double> ModelImpedance(const std::string& dut, double hertz) {
  const winmm::Admittance y = *winmm::ParseDut(dut);
  const std::complex<double> s(0, 2 * std::numbers::pi * hertz);
  return (y.a0 + y.a1 * s) / (y.b0 + y.b1 * s);
}

SweepRun ModelRun(const std::string& dut, double from, double to, double step) {
  SweepRun run;
  double second = 0;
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
