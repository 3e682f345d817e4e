// The response of the card's two inputs, measured with a known resistor in place of the device,
// and the impedances corrected by it.
//
// What is measured: at each calibration frequency, what the resistor reads with the designed
// calibration (the meters' factors 1) divided by its value, H = Z_read / R: the voltage channel's
// gain and phase against the current channel's. A device of impedance Z then reads H·Z, so
// dividing a reading by H gives Z. A reading taken with the meters' factors (the voltmeter's v and
// the ammeter's a) reads H·Z·v/a and is divided by that: the table holds the card alone, and a
// change of the factors after it was measured leaves it true. A card's two channels differ in
// their coupling capacitors (a few degrees and a part of a decibel at the lowest frequencies), in
// their anti-aliasing roll-off, and in when they are sampled: a channel sampled later turns the
// phase in proportion to frequency.
//
// Between the calibration frequencies H is modelled rather than joined point to point:
//   H(f) = e^(-j 2π f d) · S(f),
// d the time by which the current channel is sampled later than the voltage channel. A delay is
// what a straight line in log f follows worst: one frame at 44,100/s is 82 degrees at 10 kHz, and
// between calibration frequencies a third of an octave apart a straight line in log f would miss
// the middle by 0.6 degree at 8 kHz. So d is fitted by least squares to the unwrapped phase,
// together with a constant and a term in 1/f that take up the coupling capacitors' phase, so that
// they do not pull it. What remains, S(f), is smooth in log f: its log-gain and its unwrapped
// phase are interpolated linearly in log f between the calibration frequencies. The coupling
// capacitors' difference bends the gain most, at the lowest frequencies: with the 26 frequencies
// below, a card whose channels couple at 15 and 22 Hz reads within 0.16 % and 0.1 degree from
// 50 Hz up; with 12 it misses by 0.5 %.
// Outside the calibrated frequencies nothing is corrected.
#pragma once

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "measure/PointMeasure.h"
#include "measure/SweepRun.h"

// The frequencies the bench plays during a calibration, in Hz: 26, log-spaced from 20 Hz to
// 10 kHz (0.36 octave apart). Each is the whole Hz nearest its place, moved to the nearest
// divisor of 44,100 where one lies within 6 %, so that a block holds whole periods of it exactly.
std::vector<double> ResponseFrequencies();

// The resistor's reading at one calibration frequency.
struct ResponseSample {
  double frequencyHz = 0;
  PointMeasurement measured;
};

// Why a calibration was refused. A resistor reads its value at every frequency with a phase of
// about zero; a card cannot make it read otherwise by more than:
// - half or twice its value: the resistor is not the one typed, or is shorted or open; a card
//   whose channels differ in sensitivity by more than that is far from the designed one;
inline constexpr double kResponseLevelLimit = 2;
// - 3 dB from its median reading over the band: a card's two channels share their converter and
//   its filters; channels coupled at 15 and 22 Hz differ by 1.5 dB at 20 Hz;
inline constexpr double kResponseGainLimitDb = 3;
// - 100 us of delay between the channels: four frames at 44,100/s, more than a card skews its
//   channels by;
inline constexpr double kResponseDelayLimitS = 100e-6;
// - 30 degrees of phase once the delay is taken out: channels coupled at 15 and 22 Hz differ by
//   11 degrees at 20 Hz; swapped leads read 180 degrees, a capacitor in place of the resistor
//   near 90.
inline constexpr double kResponsePhaseLimitDeg = 30;
// At least this many calibration frequencies make a table.
inline constexpr int kResponseLeastPoints = 3;

enum class ResponseFault {
  None,
  NotAResistance,  // the resistor's value is not a positive number
  TooFewReadings,  // fewer than kResponseLeastPoints distinct frequencies were measured
  Unsteady,        // no steady tone at frequencyHz
  NoCurrent,       // open: the current is below the floor at frequencyHz
  NoVoltage,       // short: the voltage is below the floor at frequencyHz
  ReadsLow,        // value: the median |Z| in ohms, below R / kResponseLevelLimit
  ReadsHigh,       // value: the median |Z| in ohms, above R × kResponseLevelLimit
  GainVaries,      // value: dB from the median at frequencyHz
  DelayTooLong,    // value: the delay in seconds, + when the current channel lags
  PhaseVaries,     // value: degrees at frequencyHz, the delay taken out
};

struct ResponseRefusal {
  ResponseFault fault = ResponseFault::None;
  double frequencyHz = 0;
  double value = 0;
};

struct ResponsePoint {
  double frequencyHz = 0;
  std::complex<double> ratio;  // H = what the resistor read / its value
};

class ResponseTable {
 public:
  // A table of the ratios measured, in ascending frequency, at least kResponseLeastPoints of them,
  // each finite and not zero. Empty otherwise. Makes no judgement of plausibility: that is
  // CalibrateResponse's.
  static std::optional<ResponseTable> FromPoints(double resistorOhm,
                                                 std::vector<ResponsePoint> points);

  // H at a frequency within the calibrated band; empty outside it.
  std::optional<std::complex<double>> At(double frequencyHz) const;
  double LowestHz() const { return points_.front().frequencyHz; }
  double HighestHz() const { return points_.back().frequencyHz; }
  double DelayS() const { return delayS_; }  // d: + when the current is sampled later
  double ResistorOhm() const { return resistorOhm_; }
  const std::vector<ResponsePoint>& Points() const { return points_; }

  // The table as one line of text, to be stored in the settings under the input device's ID:
  // "1 <ohms> <Hz> <re> <im> <Hz> <re> <im> ...", numbers written to round-trip exactly.
  std::string Text() const;
  // A table from its text; empty when the text is not one.
  static std::optional<ResponseTable> FromText(std::string_view text);

 private:
  ResponseTable() = default;

  double resistorOhm_ = 0;
  double delayS_ = 0;
  std::vector<ResponsePoint> points_;
  // Per point: ln f, and ln|H| and the phase less the delay's, unwrapped, in radians.
  std::vector<double> logHz_, logGain_, phase_;
};

// The table the resistor's readings give, or why they are refused. The readings are those of the
// designed calibration (PointCalibration's factors 1).
struct ResponseCalibration {
  std::optional<ResponseTable> table;
  ResponseRefusal refusal;  // fault None when there is a table
};
ResponseCalibration CalibrateResponse(double resistorOhm, std::span<const ResponseSample> samples);

// An impedance measured at `frequencyHz` with the meters' `factors` divided by the card's response
// and the factors' ratio; empty outside the calibrated band.
std::optional<std::complex<double>> CorrectImpedance(const ResponseTable& table, double frequencyHz,
                                                     std::complex<double> impedance,
                                                     const PointCalibration& factors = {});
// The same on a point's |Z|, phase, R and X (|Z| alone when it has no phase). False, and the point
// left as measured, outside the calibrated band.
bool CorrectPoint(const ResponseTable& table, double frequencyHz, PointMeasurement& point,
                  const PointCalibration& factors = {});
bool CorrectPoint(const ResponseTable& table, ResultPoint& point,
                  const PointCalibration& factors = {});
