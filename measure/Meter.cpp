/*
 * A meter pass runs in two steps. MeasurePass only computes: it sizes the pass from the stream's
 * bytes, sums one channel's smoothed squares, and scales the RMS by calibration, divisor and
 * correction. TakePass then stores the result in the meter's and the capture's state and returns
 * its text, so a pass can be computed on any block without changing state.
 */
#include "measure/Meter.h"

#include <algorithm>
#include <cmath>

#include "measure/Rounding.h"

TMeterPass MeasurePass(const TMeterSettings& settings, const TCapture& capture,
                       std::int32_t bufferBytes, const TMeterState& meter) {
  const std::int32_t n = MeterSampleCount(bufferBytes);
  const double sum = SmoothedSquareSum(capture.Buffer, settings.First, n, settings.Smoothing);
  return {n, settings.Smoothing,
          RootMeanSquare(sum, n) * meter.Calibration / settings.ScaleDivisor * meter.Correction};
}

String TakePass(const TMeterSettings& settings, const TMeterPass& pass, TCapture& capture,
                TMeterState& meter) {
  capture.SamplesPerChannel = pass.SamplesPerChannel;
  meter.Smoothing = pass.Smoothing;
  meter.Reading = pass.Reading;
  return settings.Text(meter.Reading);
}

std::int32_t MeterSampleCount(std::int32_t bufferBytes) {
  // 8,192 bytes give 4,096 values per channel; a negative count clamps to 0.
  return std::clamp(bufferBytes / 2, 0, kCaptureCapacity / 2);
}

double SmoothedSquareSum(std::span<const std::int32_t> capture, std::int32_t first, std::int32_t n,
                         std::int32_t divisor) {
  if (n <= 0) return 0.0;
  const std::int32_t carry = divisor - 1;
  std::int32_t previous = capture[first];
  double sum = 0.0;  // below 2^53 for any block that fits the capture buffer, so exact
  for (std::int32_t k = 1; k < n; ++k) {
    // Integer division truncates toward zero: with divisor 4, an input of 10 after 0 gives (10 +
    // 0) / 4 = 2.
    previous = (capture[first + 2 * k] + carry * previous) / divisor;
    sum += static_cast<double>(previous * previous);
  }
  return sum;
}

double RootMeanSquare(double squareSum, std::int32_t n) {
  // SmoothedSquareSum returns 0 for n = 0, so this test also keeps 0/0 out.
  return squareSum == 0.0 ? 0.0 : std::sqrt(squareSum / n);
}

String VoltmeterText(double millivolts) {
  // 1,234.5 mV gives 123.45, rounded to 123, so 1,230 mV shows as "1.23".
  const std::int64_t shown = RoundToInt64(millivolts / 10) * 10;
  return FormatFixed(static_cast<double>(shown) / 1000, 2);
}

String AmmeterText(double milliamperes) {
  // 12.34 mA gives 123.4 tenths, rounded to 123, shown as "12.3".
  const std::int64_t tenths = RoundToInt64(milliamperes * 10);
  return FormatFixed(static_cast<double>(tenths) / 10, 1);
}
