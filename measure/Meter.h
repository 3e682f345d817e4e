// The arithmetic of the two RMS meters, free of the form so that benchmarks and tests can run it
// on any block.
#pragma once

#include <cstdint>
#include <span>

#include "measure/MeasureState.h"
#include "vcl/SysUtils.h"

// Values each meter takes per pass for an input stream of `bufferBytes` bytes: half the byte
// count, but never more than the capture buffer holds for one channel of interleaved stereo, so
// that the last position read, 2N - 1, stays inside it.
std::int32_t MeterSampleCount(std::int32_t bufferBytes);

// Takes every second value of `capture`, starting at `first`, into trace[0..n-1]; smooths the
// trace in place with the integer low-pass y(k) = (x(k) + (divisor - 1) * y(k-1)) / divisor,
// truncating toward zero; returns the sum of the squares of y(1) .. y(n-1). The first value
// enters the sum only through the filter. The caller keeps first + 2(n-1) inside `capture` and
// n inside `trace`.
double SmoothedSquareSum(std::span<const std::int32_t> capture, std::int32_t first, std::int32_t n,
                         std::int32_t divisor, std::span<std::int32_t> trace);

// Root mean square over n values from a sum of squares; 0 for a silent channel.
double RootMeanSquare(double squareSum, std::int32_t n);

// Digital texts of the two meters: the voltmeter's to 10 mV in volts, the ammeter's to 0.1 mA.
String VoltmeterText(double millivolts);
String AmmeterText(double milliamperes);
