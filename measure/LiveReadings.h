// What the bench reads from every input block besides the meters: each channel's fundamental at
// the generator's frequency, the input's own frequency as a counter reads it, the device's
// impedance and what follows from it, and each channel's distortion. Pure arithmetic on the block,
// through the same fit as the sweep's points (measure/Fundamental.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "measure/PointMeasure.h"
#include "measure/ResponseCalibration.h"

struct ChannelReading {
  double rms = 0;  // of the fundamental: V on the voltage channel, mA on the current channel
  // Of the fundamental, against a cosine of its frequency as the input hears it
  // (FitHeardFundamental) that peaks at the block's first frame.
  double phaseDeg = 0;
  // Of the tone at the counted frequency (measure/Distortion.h); empty without a count.
  std::optional<double> distortionPercent;
};

struct LiveReadings {
  double generatorHz = 0;
  ChannelReading voltage, current;
  std::optional<double> frequencyHz;  // counted (measure/FrequencyCounter.h)
  // As a sweep's point: empty when the current's tone is below kToneFloorUnits; the phase, and
  // what needs it, also when the voltage's is.
  std::optional<double> impedanceOhm;
  std::optional<double> phaseDeg;  // of the voltage against the current; + when the voltage leads
  std::optional<double> resistanceOhm, reactanceOhm;
  // The series equivalent: a capacitance where the reactance is negative, an inductance where it
  // is positive, at the generator's frequency.
  std::optional<double> seriesCapacitanceF, seriesInductanceH;
  std::optional<double> qualityFactor;      // Q = |X| / R, where R > 0
  std::optional<double> dissipationFactor;  // D = R / |X|, where R >= 0 and X != 0
  // The impedance, and all that follows from it, was divided by the card's response; false
  // without a table or outside its band. The channels' own readings never are: the table holds
  // only their ratio.
  bool responseCorrected = false;
  bool steady = false;  // as a sweep's point
};

// The readings of interleaved stereo samples (left voltage, right current) with the generator at
// `generatorHz`, the meters' factors, and the card's response where one is given. Empty where
// MeasurePoint is.
std::optional<LiveReadings> ReadBlock(std::span<const std::int16_t> interleavedStereo,
                                      double generatorHz, const PointCalibration& calibration = {},
                                      const ResponseTable* response = nullptr);
std::optional<LiveReadings> ReadBlock(std::span<const std::int32_t> interleavedStereo,
                                      double generatorHz, const PointCalibration& calibration = {},
                                      const ResponseTable* response = nullptr);

// The parallel equivalent of the readings' impedance, on request: Y = 1/Z = G + jB, Rp = 1/G,
// a capacitance B/ω where B > 0, an inductance -1/(ωB) where B < 0. Empty fields where the
// readings have no phase, or G or B is zero.
struct ParallelEquivalent {
  std::optional<double> resistanceOhm, capacitanceF, inductanceH;
};
ParallelEquivalent ParallelOf(const LiveReadings& readings);
