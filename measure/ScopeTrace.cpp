/*
 * Turns an interleaved stereo block into a scope picture: the left channel is the voltage and the
 * right the current. RisingCrossing finds a trigger in the voltage: it takes the mean over whole
 * tone periods as the level, arms once the voltage falls a twentieth of its swing below that
 * level, and returns the fractional frame where it next rises through the level. TraceOf starts
 * the picture at the first whole frame at or after that crossing, records how far that frame lies
 * past the trigger, and scales the frames of the asked span into volts and milliamps. Without a
 * crossing, the picture starts at frame 0. CursorPhaseDeg turns a cursor time into degrees of the
 * tone.
 */
#include "measure/ScopeTrace.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Where the voltage rises through its mean over the whole periods of the tone in the block (over
// the whole block where not one fits): the fractional frame, or none.
std::optional<double> RisingCrossing(std::span<const std::int32_t> samples, long frames,
                                     double framesPerPeriod) {
  // e.g. 1000 frames at 48 frames per period give 20 periods and a mean over 960 frames; a partial
  // period at the end would pull the mean off the tone's centre.
  const long periods = static_cast<long>(static_cast<double>(frames) / framesPerPeriod);
  const long meanFrames =
      periods > 0 ? static_cast<long>(std::lround(periods * framesPerPeriod)) : frames;
  double sum = 0, low = samples[0], high = samples[0];
  for (long n = 0; n < frames; ++n) {
    const double v = samples[2 * n];
    if (n < meanFrames) sum += v;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // A swing below the floor is treated as no tone, so noise does not trigger.
  if (high - low < kToneFloorUnits) return std::nullopt;
  const double level = sum / static_cast<double>(std::min(meanFrames, frames));
  // The margin is hysteresis: with a swing of 2000 units the voltage must first fall 100 below the
  // level, so noise hovering at the level cannot trigger.
  const double armed = level - (high - low) / 20;
  bool below = false;
  for (long n = 0; n < frames; ++n) {
    const double v = samples[2 * n];
    if (v <= armed) below = true;
    // n > 0 is needed because the interpolation reads the frame before; e.g. a frame 10 below the
    // level followed by one 30 above it puts the crossing at n-1 + 0.25.
    if (below && n > 0 && v >= level) {
      const double before = samples[2 * (n - 1)];
      return static_cast<double>(n - 1) + (level - before) / (v - before);
    }
  }
  return std::nullopt;
}

}  // namespace

ScopeTrace TraceOf(std::span<const std::int32_t> interleavedStereo, double toneHz, int periods,
                   const PointCalibration& calibration) {
  ScopeTrace trace;
  const auto frames = static_cast<long>(interleavedStereo.size() / 2);
  // An empty or one-frame block, or a tone of zero, negative or NaN frequency, gives an empty
  // untriggered trace.
  if (frames < 2 || !(toneHz > 0)) return trace;
  // The periods are held to 1 to 10, e.g. 2 periods of 1000 Hz span 2 ms.
  trace.spanMs = 1000 * std::clamp(periods, kFewestScopePeriods, kMostScopePeriods) / toneHz;
  long first = 0;
  if (const auto crossing = RisingCrossing(interleavedStereo, frames, trace.frameRate / toneHz)) {
    first = static_cast<long>(std::ceil(*crossing));
    // A crossing at frame 12.25 starts the picture at frame 13, so the first sample lies 0.75
    // frame past the trigger.
    trace.firstMs = 1000 * (static_cast<double>(first) - *crossing) / trace.frameRate;
    trace.triggered = true;
  }
  // Every frame inside the span, and the first one past it, so the curves reach its end.
  const auto wanted = static_cast<long>(std::ceil(trace.spanMs / 1000 * trace.frameRate)) + 1;
  // A block shorter than the span yields only the frames it holds after `first`.
  const long count = std::min(wanted, frames - first);
  // Sample units go to millivolts, then to volts, and the calibration factor is applied.
  const double perVolt = kMillivoltsPerUnit / 1000 * calibration.voltmeter;
  const double perMilliamp = kMilliampsPerUnit * calibration.ammeter;
  for (long n = first; n < first + count; ++n) {
    trace.volts.push_back(interleavedStereo[2 * n] * perVolt);
    trace.milliamps.push_back(interleavedStereo[2 * n + 1] * perMilliamp);
  }
  return trace;
}

double CursorPhaseDeg(double deltaMs, double toneHz) {
  // e.g. 0.25 ms on a 1000 Hz tone is a quarter period, 90 degrees.
  return 360 * deltaMs / 1000 * toneHz;
}
