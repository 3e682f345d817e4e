// One point of a sweep from one input block: the voltage and current of the tone at a known
// frequency, read from both channels' raw samples, and the device's impedance from their ratio.
// Pure arithmetic on the samples it is given; nothing here knows the form.
#pragma once

#include <cstdint>
#include <numbers>
#include <optional>
#include <span>

#include "measure/Fundamental.h"
#include "measure/SweepRun.h"
#include "tk7/Calibration.h"

// What one sample unit of a tone's RMS stands for. The meters sum the squares of a block over a
// window twice its length (the second half silence) and read sqrt(S/N) * 11.04 / 24 mV and
// sqrt(S/N) * 0.063 mA, so a sine of RMS a units reads a / sqrt(2) times those factors. The
// fundamental is taken from the raw samples, without the meters' low-pass, so it keeps that
// low-frequency scale at every frequency.
inline constexpr double kMillivoltsPerUnit = tk7::VoltmeterMillivolts(1) / std::numbers::sqrt2;
inline constexpr double kMilliampsPerUnit = tk7::AmmeterMilliamps(1) / std::numbers::sqrt2;

// The user's correction factors of the two input instruments; 1 is the designed calibration.
struct PointCalibration {
  double voltmeter = 1;
  double ammeter = 1;
};

struct PointMeasurement {
  double voltageV = 0;   // RMS of the tone on the voltage channel
  double currentMa = 0;  // RMS of the tone on the current channel
  // Empty when the current's tone is below kToneFloorUnits; the phase also when the voltage's is.
  std::optional<double> impedanceOhm;
  std::optional<double> phaseDeg;  // of the voltage against the current; + when the voltage leads
  std::optional<double> resistanceOhm;
  std::optional<double> reactanceOhm;
  // The block holds one steady tone at the frequency on every channel that carries a signal of
  // kToneFloorUnits or more: the tone holds most of the channel's power and the block's two
  // halves agree in amplitude and phase. A block that mixes two frequencies, or still plays the
  // last one, is not steady.
  bool steady = false;
};

// Measures interleaved stereo samples (left voltage, right current) at `frequencyHz`, the
// generator's, from the block's fundamental (measure/Fundamental.h) at the tone as the input's
// clock hears it (FitHeardFundamental, measure/FrequencyCounter.h): over the whole number of
// periods that fits, split at a period boundary into two halves. Empty when fewer than two periods
// fit or the frequency is not below half the frame rate.
std::optional<PointMeasurement> MeasurePoint(std::span<const std::int16_t> interleavedStereo,
                                             double frequencyHz,
                                             const PointCalibration& calibration = {});
// The same on the capture buffer's widened samples, which must lie within 16 bits.
std::optional<PointMeasurement> MeasurePoint(std::span<const std::int32_t> interleavedStereo,
                                             double frequencyHz,
                                             const PointCalibration& calibration = {});

// The point the block's fundamental gives, in volts and milliamperes with the user's factors.
PointMeasurement PointOf(const BlockFundamental& block, const PointCalibration& calibration);

// Where and when a run's point was taken, with what the source voltmeter and the two meters
// showed then.
struct PointContext {
  double timeS = 0;
  double frequencyHz = 0;
  double sourceV = 0;
  double meterVoltageV = 0;
  double meterCurrentMa = 0;
};

// The run's point for a measurement taken in that context.
ResultPoint MakeResultPoint(const PointMeasurement& measured, const PointContext& context);
