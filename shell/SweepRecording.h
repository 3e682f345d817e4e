// Records the bench's sweeps into the run store: a run enters the store with its first step's
// point (or gap), with what it is measured with; its other steps follow as SweepWatch takes them;
// the run ends when the sweep does, and a last step's point that comes later still lands in it. A
// sweep stopped before any step had an outcome leaves no run. It only watches: the form's
// routines hand it what the generator filled, each input block with the readings the meters show
// for it, and what the sweep did.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "measure/BenchClock.h"
#include "measure/RunStore.h"
#include "measure/SweepWatch.h"

// The two meters' readings for one block, as the instruments show them.
struct TBlockReadings {
  double Volts = 0;
  double Milliamps = 0;
};

class TSweepRecording {
 public:
  TSweepRecording(RunStore& runs, const BenchClock& clock, int inputBlockFrames);

  // A sweep starts as `run` describes it (name, note, setup; no points), at `tone`, measured with
  // the meters' `calibration` and corrected by the card's `response` when there is one.
  void Started(SweepRun run, const PlayedTone& tone, const PointCalibration& calibration,
               std::optional<ResponseTable> response = std::nullopt);
  void Stepped(const PlayedTone& tone);
  // The sweep ended or was stopped: its run ends now, with the points it has.
  void Ended();
  void Filled(const FilledBuffer& buffer);
  void Block(std::span<const std::int32_t> interleavedStereo, const TBlockReadings& readings);
  // A sound device stopped working.
  void Outage();

  // A sweep runs or a step still waits for its point: blocks are wanted with their readings.
  bool Recording() const { return watch_.Recording(); }
  const SweepWatch& Watch() const { return watch_; }

 private:
  // A sweep of this session, by the watch's tag for it.
  struct Sweep {
    SweepRun header;  // until its first point
    int id = 0;       // in the store, once it has a point
    bool ended = false;
  };
  void Take(int tag, ResultPoint point);

  RunStore& runs_;
  SweepWatch watch_;
  std::map<int, Sweep> sweeps_;  // those the watch may still tell of
  int lastTag_ = 0;
  int running_ = 0;  // the tag of the sweep that runs; 0 when none
};

// Milliseconds since 1970 on the wall clock, as a run's start and end are kept.
std::int64_t WallClockMs();
