/*
 * Gives each sweep a tag and keeps its header under that tag in a map. When the watch hands over
 * the sweep's first point, Take begins the run in the store and keeps its id. Ended marks the
 * sweep ended and ends its run when one was begun.
 */
#include "shell/SweepRecording.h"

#include <chrono>
#include <utility>

TSweepRecording::TSweepRecording(RunStore& runs, const BenchClock& clock, int inputBlockFrames)
    : runs_(runs), watch_(clock, inputBlockFrames, [this](int tag, ResultPoint point) {
        Take(tag, std::move(point));
      }) {}

void TSweepRecording::Started(SweepRun run, const PlayedTone& tone,
                              const PointCalibration& calibration,
                              std::optional<ResponseTable> response) {
  Ended();
  // Drops the sweeps the watch no longer tracks, so the map holds only those whose points may
  // still arrive.
  std::erase_if(sweeps_, [this](const auto& sweep) { return !watch_.Tracks(sweep.first); });
  run.startedMs = WallClockMs();
  // Tags count up from 1, so 0 is free to mean that no sweep runs.
  running_ = ++lastTag_;
  sweeps_[running_] = {std::move(run)};
  watch_.Start(running_, tone, calibration, std::move(response));
}

void TSweepRecording::Stepped(const PlayedTone& tone) {
  watch_.Stepped(tone);
}

void TSweepRecording::Ended() {
  if (running_ == 0) return;
  watch_.Stopped();
  Sweep& sweep = sweeps_[std::exchange(running_, 0)];
  sweep.ended = true;
  sweep.header.endedMs = WallClockMs();
  // With no point yet there is no run to end; a late first point begins it in Take and ends it
  // there.
  if (sweep.id != 0) runs_.End(sweep.id, sweep.header.endedMs);
}

void TSweepRecording::Take(int tag, ResultPoint point) {
  const auto found = sweeps_.find(tag);
  if (found == sweeps_.end()) return;
  Sweep& sweep = found->second;
  if (sweep.id == 0) sweep.id = runs_.Begin(sweep.header);
  runs_.AddPoint(sweep.id, std::move(point));
  // A point that lands after the sweep ended ends the run again, with the sweep's own end time.
  if (sweep.ended) runs_.End(sweep.id, sweep.header.endedMs);
}

void TSweepRecording::Filled(const FilledBuffer& buffer) {
  watch_.Filled(buffer);
}

void TSweepRecording::Block(std::span<const std::int32_t> interleavedStereo,
                            const TBlockReadings& readings) {
  watch_.Block(interleavedStereo, readings.Volts, readings.Milliamps);
}

void TSweepRecording::Outage() {
  watch_.Outage();
}

std::int64_t WallClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
