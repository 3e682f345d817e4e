// The two RMS meters: one pass over the latest input block gives a reading and its digital text.
// Plain arithmetic over the capture, so benchmarks and tests can run it on any block.
#pragma once

#include <cstdint>
#include <span>

#include "measure/Capture.h"
#include "tk7/Calibration.h"
#include "vcl/SysUtils.h"

// What a meter keeps from pass to pass.
struct TMeterState {
  double Reading = 0;           // mV for the voltmeter, mA for the ammeter
  double Calibration = 0;       // set at start-up
  std::uint16_t Smoothing = 0;  // D of the low-pass in the latest pass
  // The card's own correction on top of the designed calibration (measure/Correction.h): 1 on
  // the designed card, and an exact 1 leaves every reading as designed.
  double Correction = 1;
};

// How a meter reads the block; the two meters differ only in these.
struct TMeterSettings {
  std::int32_t First;       // 0: left channel (even positions), 1: right channel (odd positions)
  std::uint16_t Smoothing;  // D of the low-pass
  double ScaleDivisor;      // applied after the calibration
  String (*Text)(double reading);
};

// Digital texts of the two meters: the voltmeter's to 10 mV in volts, the ammeter's to 0.1 mA.
String VoltmeterText(double millivolts);
String AmmeterText(double milliamperes);

inline constexpr TMeterSettings kVoltmeterSettings{0, 4, tk7::kDesigned.voltmeterDivisor,
                                                   VoltmeterText};
inline constexpr TMeterSettings kAmmeterSettings{1, 2, 1.0, AmmeterText};

// What one pass of a meter over the capture finds: the values it took per channel, the smoothing
// it used and the reading, in mV or mA with the meter's calibration and correction.
struct TMeterPass {
  std::int32_t SamplesPerChannel;
  std::uint16_t Smoothing;
  double Reading;
};

// One pass of a meter over the capture, for an input stream of `bufferBytes` bytes.
TMeterPass MeasurePass(const TMeterSettings& settings, const TCapture& capture,
                       std::int32_t bufferBytes, const TMeterState& meter);
// Keeps a pass as the meter's state and the capture's (their designed variables), and returns
// the reading's digital text (without its unit).
String TakePass(const TMeterSettings& settings, const TMeterPass& pass, TCapture& capture,
                TMeterState& meter);

// Values each meter takes per pass for an input stream of `bufferBytes` bytes: half the byte
// count, but never more than the capture buffer holds for one channel of interleaved stereo, so
// that the last position read, 2N - 1, stays inside it.
std::int32_t MeterSampleCount(std::int32_t bufferBytes);

// Takes every second value of `capture`, starting at `first`, n values in all; smooths them with
// the integer low-pass y(k) = (x(k) + (divisor - 1) * y(k-1)) / divisor, truncating toward zero;
// returns the sum of the squares of y(1) .. y(n-1). The first value enters the sum only through
// the filter. The caller keeps first + 2(n-1) inside `capture`.
double SmoothedSquareSum(std::span<const std::int32_t> capture, std::int32_t first, std::int32_t n,
                         std::int32_t divisor);

// Root mean square over n values from a sum of squares; 0 for a silent channel.
double RootMeanSquare(double squareSum, std::int32_t n);
