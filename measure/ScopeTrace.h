// What the scope shows of an input block: the voltage and the current against time, from the
// voltage's rising zero crossing on, so that block after block of a steady tone draws the same
// picture; and the phase a time between two cursors marks on the tone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "measure/PointMeasure.h"

// How many periods of the tone the scope can show, and shows at first.
inline constexpr int kFewestScopePeriods = 1;
inline constexpr int kMostScopePeriods = 10;
inline constexpr int kScopePeriodsAtFirst = 2;

struct ScopeTrace {
  double frameRate = kInputFrameRate;
  double spanMs = 0;  // the time the picture spans: the periods asked for
  // The time of the first frame below, from the trigger at 0 (up to one frame after it).
  double firstMs = 0;
  // One per frame from there, over the span or what the block holds of it: V and mA with the
  // user's factors.
  std::vector<double> volts, milliamps;
  // The voltage had a rising zero crossing; otherwise the frames are the block's first.
  bool triggered = false;

  double TimeMs(std::size_t frame) const {
    return firstMs + 1000 * static_cast<double>(frame) / frameRate;
  }
};

// `periods` periods of a tone of `toneHz` from interleaved stereo samples (left voltage, right
// current). The crossing is of the voltage's mean over whole periods, rising through it after
// having been below it by a twentieth of the voltage's swing, placed between its two frames by
// straight-line interpolation. A voltage of less than kToneFloorUnits of swing is not triggered on.
ScopeTrace TraceOf(std::span<const std::int32_t> interleavedStereo, double toneHz, int periods,
                   const PointCalibration& calibration = {});

// The phase the time between two cursors marks on a tone of `toneHz`, in degrees.
double CursorPhaseDeg(double deltaMs, double toneHz);
