// Turns a running sweep into a run of points: one for the start frequency and one for every step,
// each measured from the first input block that was recorded entirely while that frequency, and
// only it, reached the input, and that holds one steady tone. It only watches: it is told what
// the generator plays and what the input records, and changes neither.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>

#include "measure/PointMeasure.h"
#include "measure/SweepRun.h"

class RunRecorder {
 public:
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  // A step waiting for its point, and the window its block must lie in.
  struct WaitingStep {
    double frequencyHz, sourceV, reachesInputS, leavesInputS;
  };

  // Begins a new run. Times are seconds on one clock for both directions, such as the input's
  // frames counted since it started, divided by the frame rate.
  void Start(std::string name, double startS, const PointCalibration& calibration = {});
  // The generator plays `frequencyHz` at the source voltage `sourceV`, heard at the input from
  // `reachesInputS` on at the latest and, when the next frequency is already known, until
  // `leavesInputS` at the earliest. Steps wait for their points in order: a step's point may
  // still come after later steps were told. A step that was not told when it leaves is taken to
  // leave where the next one reaches the input.
  void Step(double frequencyHz, double sourceV, double reachesInputS, double leavesInputS = kNever);
  // The last step's frequency is heard until `leavesInputS` at the earliest: no block that runs
  // past it is taken for that step, and once one arrives the step goes without a point.
  void Leaves(double leavesInputS);
  // An input block that began at `startS`, with the meters' readings shown for it. Returns true
  // when it gave the waiting step its point.
  bool Block(std::span<const std::int16_t> interleavedStereo, double startS, double meterVoltageV,
             double meterCurrentMa);
  bool Block(std::span<const std::int32_t> interleavedStereo, double startS, double meterVoltageV,
             double meterCurrentMa);
  // Ends the run and hands it over with the points it has; a sweep stopped early keeps them.
  // Steps still waiting go without.
  SweepRun Finish();

  bool Recording() const { return recording_; }
  bool Pending() const { return !waiting_.empty(); }  // a step has no point yet
  const SweepRun& Run() const { return run_; }
  int MissedSteps() const { return missed_; }
  const std::deque<WaitingStep>& Waiting() const { return waiting_; }

 private:
  template <class Sample>
  bool Take(std::span<const Sample> block, double startS, double meterVoltageV,
            double meterCurrentMa);

  bool recording_ = false;
  SweepRun run_;
  PointCalibration calibration_;
  double startS_ = 0;
  std::deque<WaitingStep> waiting_;
  int missed_ = 0;
};
