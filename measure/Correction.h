// A card of another sensitivity than the designed one is corrected by three factors, each
// multiplying one instrument's reading (1 is the designed calibration), and this is the arithmetic
// of the guided calibration that finds them from what a user measures on the bench.
#pragma once

#include <cstdint>
#include <optional>

#include "vcl/SysUtils.h"

// The generator's frequency while a card is calibrated: low, where the meters' smoothing takes
// almost nothing off, and where one input block (8000 frames at 44,100/s) holds a whole number of
// periods of the squared sine (37), so that a block's RMS does not depend on where in the wave
// the block starts. At the designed 100 Hz it moves by up to 0.34 % from block to block.
inline constexpr std::int32_t kCalibrationFrequency = 102;

struct TCorrections {
  double Voltmeter = 1;
  double Ammeter = 1;
  double Source = 1;
};

// A number as a user types it: "." or "," as the decimal point, blanks around it allowed.
// Nothing when the text is not one finite number.
std::optional<double> ParseDecimal(const String& text);

// What one step of the calibration found.
enum class TCalibrationOutcome {
  Found,        // Factor is the new factor
  NotANumber,   // the value typed is no number
  NotPositive,  // the value typed is zero or negative
  NoReading,    // the instrument reads nothing to compare with
  OutOfRange,   // Factor lies outside tk7::kFactorMinimum..kFactorMaximum: a wiring or typing
                // mistake rather than a card
};

struct TCalibrationStep {
  TCalibrationOutcome Outcome;
  double Factor = 0;  // the factor found; also told for OutOfRange
};

// (a) The source: the RMS volts the user measured at the generator's output, against the
// millivolts the designed card gives for the amplitude playing.
TCalibrationStep SourceCorrection(const String& measuredVolts, double designedMillivolts);
// (b) The voltmeter, fed from the generator's output: the calibrated source against the
// voltmeter's reading with the designed calibration.
TCalibrationStep VoltmeterCorrection(double sourceMillivolts, double designedMillivolts);
// (c) The ammeter, the generator driving a resistor of the ohms typed: the current V/R, V the
// calibrated voltmeter's reading across it, against the ammeter's reading with the designed
// calibration. NoReading when either meter reads nothing.
TCalibrationStep AmmeterCorrection(const String& ohms, double voltageMillivolts,
                                   double designedMilliamps);

// A reading as the designed calibration gives it, from one made with `correction`.
inline double DesignedReading(double reading, double correction) {
  return reading / correction;
}
