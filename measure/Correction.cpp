/*
 * Turns what a user types and what the meters read into correction factors. Typed parses text with
 * ParseDecimal and refuses anything but a positive number. Ratio divides the wanted value by the
 * designed reading and checks the factor against the tk7 range.
 */
#include "measure/Correction.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tk7/Calibration.h"

std::optional<double> ParseDecimal(const String& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == String::npos) return std::nullopt;
  // A blank-free end exists once a first non-blank does, so "  1,5 " becomes "1,5".
  String number = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::replace(number.begin(), number.end(), ',', '.');
  double value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  // The whole text must be consumed: "1.5V" stops before "V" and is refused.
  if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

namespace {

TCalibrationStep Ratio(double wanted, double read) {
  // Also catches NaN, which fails every comparison.
  if (!(read > 0)) return {TCalibrationOutcome::NoReading};
  // For example, wanting 1020 mV where 1000 mV is read gives 1.02.
  const double factor = wanted / read;
  const bool inRange = factor >= tk7::kFactorMinimum && factor <= tk7::kFactorMaximum;
  return {inRange ? TCalibrationOutcome::Found : TCalibrationOutcome::OutOfRange, factor};
}

// The value typed, when it is a positive number; otherwise the step's outcome says why not.
std::optional<double> Typed(const String& text, TCalibrationStep* refused) {
  const std::optional<double> value = ParseDecimal(text);
  if (!value) {
    *refused = {TCalibrationOutcome::NotANumber};
  } else if (*value <= 0) {
    *refused = {TCalibrationOutcome::NotPositive};
  } else {
    return value;
  }
  return std::nullopt;
}

}  // namespace

TCalibrationStep SourceCorrection(const String& measuredVolts, double designedMillivolts) {
  TCalibrationStep refused{};
  const std::optional<double> volts = Typed(measuredVolts, &refused);
  // Volts become millivolts: a typed "0.707" against 700 designed mV gives about 1.01.
  return volts ? Ratio(*volts * 1000, designedMillivolts) : refused;
}

TCalibrationStep VoltmeterCorrection(double sourceMillivolts, double designedMillivolts) {
  return Ratio(sourceMillivolts, designedMillivolts);
}

TCalibrationStep AmmeterCorrection(const String& ohms, double voltageMillivolts,
                                   double designedMilliamps) {
  TCalibrationStep refused{};
  const std::optional<double> resistance = Typed(ohms, &refused);
  if (!resistance) return refused;
  if (!(voltageMillivolts > 0)) return {TCalibrationOutcome::NoReading};
  // Millivolts over ohms give milliamps: 1000 mV across 100 Ω gives 10.
  return Ratio(voltageMillivolts / *resistance, designedMilliamps);
}
