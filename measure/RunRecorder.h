// Takes the points of sweeps' steps: each step waits for the first input block that was recorded
// entirely while its frequency, and only it, reached the input, and that holds one steady tone.
// A step that gets no such block goes as a gap with the reason. Steps of several runs may wait
// at once (a sweep stopped and another started before the first one's last block came); they
// wait in the order the tones were heard, each tagged with its run. It only watches: it is told
// what the generator plays and what the input records, and changes neither.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <vector>

#include "measure/PointMeasure.h"
#include "measure/SweepRun.h"

class RunRecorder {
 public:
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  // A step waiting for its point, and the window its block must lie in. Times are seconds on
  // one clock for both directions, such as the input's frames counted since it started, divided
  // by the frame rate.
  struct WaitingStep {
    int run;
    double frequencyHz, sourceV, reachesInputS, leavesInputS;
    PointCalibration calibration;
  };

  // A step's outcome: its point, or a gap. The point's timeS is the time on the recorder's
  // clock: the start of its block, or for a gap the time its tone reached the input.
  struct Outcome {
    int run;
    ResultPoint point;
  };

  // The generator plays `frequencyHz` at the source voltage `sourceV` for a step of `run`, heard
  // at the input from `reachesInputS` on at the latest and, when the next frequency is already
  // known, until `leavesInputS` at the earliest. A step's point may still come after later steps
  // were told. A step that was not told when it leaves is taken to leave where the next one
  // reaches the input.
  void Step(int run, double frequencyHz, double sourceV, double reachesInputS,
            const PointCalibration& calibration, double leavesInputS = kNever);
  // The last step's frequency is heard until `leavesInputS` at the earliest: no block that runs
  // past it is taken for that step, and once one arrives the step goes as a gap.
  void Leaves(double leavesInputS);
  // An input block that began at `startS`, with the meters' readings shown for it: gaps for the
  // steps it ran past, then the point it gave, if any.
  std::vector<Outcome> Block(std::span<const std::int16_t> interleavedStereo, double startS,
                             double meterVoltageV, double meterCurrentMa);
  std::vector<Outcome> Block(std::span<const std::int32_t> interleavedStereo, double startS,
                             double meterVoltageV, double meterCurrentMa);
  // Every step still waiting (of `run`, or of all runs when run is 0) goes as a gap.
  std::vector<Outcome> GiveUp(PointGap reason, int run = 0);

  bool Pending() const { return !waiting_.empty(); }  // a step has no point yet
  bool Pending(int run) const;
  int MissedSteps() const { return missed_; }
  const std::deque<WaitingStep>& Waiting() const { return waiting_; }

 private:
  template <class Sample>
  std::vector<Outcome> Take(std::span<const Sample> block, double startS, double meterVoltageV,
                            double meterCurrentMa);
  Outcome Gap(const WaitingStep& step, PointGap reason);

  std::deque<WaitingStep> waiting_;
  int missed_ = 0;
};
