// Turns a running sweep into a run of points: one for the start frequency and one for every step,
// each measured from the first input block that was recorded entirely after that frequency
// reached the input and that holds one steady tone. It only watches: it is told what the
// generator plays and what the input records, and changes neither.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "measure/PointMeasure.h"
#include "measure/SweepRun.h"

class RunRecorder {
 public:
  // Begins a new run. Times are seconds on one clock for both directions, such as the input's
  // frames counted since it started, divided by the frame rate.
  void Start(std::string name, double startS, const PointCalibration& calibration = {});
  // The generator plays `frequencyHz` at the source voltage `sourceV` from `reachesInputS` on:
  // when the first sample of the new frequency reaches the input. A step that has not got its
  // point by the next one goes without.
  void Step(double frequencyHz, double sourceV, double reachesInputS);
  // An input block that began at `startS`, with the meters' readings shown for it. Returns true
  // when it gave the current step its point.
  bool Block(std::span<const std::int16_t> interleavedStereo, double startS, double meterVoltageV,
             double meterCurrentMa);
  bool Block(std::span<const std::int32_t> interleavedStereo, double startS, double meterVoltageV,
             double meterCurrentMa);
  // Ends the run and hands it over with the points it has; a sweep stopped early keeps them. At
  // a sweep's own end the last step still waits for its point while the generator goes on
  // playing it: finish once Pending() is false.
  SweepRun Finish();

  bool Recording() const { return recording_; }
  bool Pending() const { return stepPending_; }  // the current step has no point yet
  const SweepRun& Run() const { return run_; }
  int MissedSteps() const { return missed_; }

 private:
  template <class Sample>
  bool Take(std::span<const Sample> block, double startS, double meterVoltageV,
            double meterCurrentMa);

  bool recording_ = false;
  SweepRun run_;
  PointCalibration calibration_;
  double startS_ = 0;
  bool stepPending_ = false;
  double frequencyHz_ = 0, sourceV_ = 0, reachesInputS_ = 0;
  int missed_ = 0;
};
