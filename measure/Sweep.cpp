#include "measure/Sweep.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "measure/Rounding.h"

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A setting's value for a typed value, and the text its edit shows where the two differ.
struct TBounded {
  std::int32_t Value;
  std::optional<String> Shown;
};

TBounded Bounded(const TSweepSetting& setting, std::int32_t typed) {
  const std::int64_t scaled = std::int64_t{typed} * setting.Unit;
  if (scaled < setting.Below) return {setting.RaisedTo, setting.RaisedText};
  if (scaled > kInt32Max) {
    return {static_cast<std::int32_t>(kInt32Max / setting.Unit * setting.Unit),
            IntToStr(kInt32Max / setting.Unit)};
  }
  return {static_cast<std::int32_t>(scaled), std::nullopt};
}

}  // namespace

TSweepShown PrepareSweep(TSweep& sweep, const TSweepValues& typed) {
  TSweepShown shown;
  for (std::size_t i = 0; i < kSweepSettings.size(); ++i) {
    TBounded bounded = Bounded(kSweepSettings[i], typed[i]);
    sweep.*kSweepSettings[i].Variable = bounded.Value;
    shown[i] = std::move(bounded.Shown);
  }
  // Both ends are at least 20, so the span fits 32 bits; the count rounds ties to even.
  const double steps = static_cast<double>(std::int64_t{sweep.To} - sweep.From) / sweep.Step;
  sweep.StepCount = static_cast<std::int32_t>(std::max<std::int64_t>(RoundToInt64(steps), 1));
  sweep.StepIndex = 0;
  return shown;
}

std::int32_t NextSweepFrequency(TSweep& sweep) {
  ++sweep.StepIndex;
  const std::int64_t next = std::int64_t{sweep.StepIndex} * sweep.Step + sweep.From;
  return static_cast<std::int32_t>(std::min(next, kInt32Max));
}
