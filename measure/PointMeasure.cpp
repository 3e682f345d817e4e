/*
 * Turns a block's fitted fundamental into a sweep point. Both channels' phasors are scaled to
 * volts and milliamperes, the impedance is their complex ratio, and the tone floor decides which
 * derived values exist. Measure fits at the heard frequency first, so a block too short, or a
 * frequency not below half the frame rate, gives no point. MakeResultPoint then joins a point with
 * the context the run recorded.
 */
#include "measure/PointMeasure.h"

#include <cmath>

#include "measure/FrequencyCounter.h"

PointMeasurement PointOf(const BlockFundamental& block, const PointCalibration& calibration) {
  const ChannelTone& voltage = block.channel[0];
  const ChannelTone& current = block.channel[1];
  PointMeasurement point;
  // Scaling by a real factor changes the magnitude only, so each phasor keeps its fitted phase.
  const Phasor volts = voltage.whole * (kMillivoltsPerUnit / 1000 * calibration.voltmeter);
  const Phasor milliamps = current.whole * (kMilliampsPerUnit * calibration.ammeter);
  point.voltageV = std::abs(volts);
  point.currentMa = std::abs(milliamps);
  point.steady = voltage.steady && current.steady;
  // The floor is tested on raw sample units before the user's factors, so those factors never
  // change which blocks yield an impedance.
  if (std::abs(current.whole) >= kToneFloorUnits) {
    // Milliamps / 1000 gives amps. For example, 1 V at 0° over 10 mA at -90° gives 100 Ω at +90°,
    // an inductive X of +100.
    const Phasor ohms = volts / (milliamps / 1000.0);
    point.impedanceOhm = std::abs(ohms);
    point.resistanceOhm = ohms.real();
    point.reactanceOhm = ohms.imag();
    // R, X and |Z| exist once the current clears the floor, but the phase also needs a voltage
    // tone above it.
    if (std::abs(voltage.whole) >= kToneFloorUnits)
      point.phaseDeg = std::arg(ohms) * 180 / std::numbers::pi;
  }
  return point;
}

namespace {

template <class Sample>
std::optional<PointMeasurement> Measure(std::span<const Sample> samples, double frequencyHz,
                                        const PointCalibration& calibration) {
  const auto heard = FitHeardFundamental(samples, frequencyHz);
  if (!heard) return std::nullopt;
  return PointOf(heard->block, calibration);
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
  // Any ResultPoint member not named here keeps its default initializer.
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
