// The automatic generator's arithmetic: the four settings typed into the sweep panel, bounded,
// the number of steps they give, and the frequency of each step.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "vcl/SysUtils.h"

struct TSweep {
  std::int32_t Running = 0;    // 1 while a sweep runs
  std::int32_t From = 0;       // Hz
  std::int32_t To = 0;         // Hz
  std::int32_t Step = 0;       // Hz
  std::int32_t DelayMs = 0;    // the timer's interval
  std::int32_t StepCount = 0;  // steps after the start frequency
  std::int32_t StepIndex = 0;  // steps done since the start
};

// One value edit of the sweep panel: the text put in when it is found empty, the factor from the
// edit's unit to the setting's, and the floor applied when a sweep starts (a value below `Below`
// becomes `RaisedTo`, and the edit shows `RaisedText`).
struct TSweepSetting {
  const char* EmptyText;
  std::int32_t Unit;
  std::int32_t Below;
  std::int32_t RaisedTo;
  const char* RaisedText;
  std::int32_t TSweep::*Variable;
};

// In the order the edits are read: start, end, delay (seconds), step.
inline constexpr std::array<TSweepSetting, 4> kSweepSettings{{
    {"20", 1, 20, 20, "20", &TSweep::From},
    {"20", 1, 20, 21, "21", &TSweep::To},
    {"1", 1000, 1001, 1000, "1", &TSweep::DelayMs},  // seconds to ms
    {"1", 1, 1, 1, "1", &TSweep::Step},
}};

using TSweepValues = std::array<std::int32_t, kSweepSettings.size()>;
// For each edit, the text it shows instead of the one typed, where the value was bounded.
using TSweepShown = std::array<std::optional<String>, kSweepSettings.size()>;

// Takes the values typed, in the order of kSweepSettings, as the settings of a new sweep: a value
// below its floor is raised to it, and a delay whose milliseconds do not fit the timer's 32-bit
// interval is lowered to the longest that does. Counts the steps and rewinds to the first.
// Returns what the edits of the bounded values show.
TSweepShown PrepareSweep(TSweep& sweep, const TSweepValues& typed);

// Moves on one step and returns its frequency. A frequency past the 32-bit range (a huge step or
// start) stays at the largest one the generator holds instead of wrapping round to a negative
// number.
std::int32_t NextSweepFrequency(TSweep& sweep);

inline bool SweepFinished(const TSweep& sweep) {
  return sweep.StepIndex == sweep.StepCount;
}
