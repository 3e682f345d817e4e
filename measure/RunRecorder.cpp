/*
 * Holds the steps waiting for a point in a deque, in the order they were told. Step queues one
 * step. Leaves shortens the newest step's window. Block hands samples to Take, which turns overrun
 * steps into gaps and measures only the front step. GiveUp drains what remains. Gap counts every
 * step that goes without a point.
 */
#include "measure/RunRecorder.h"

#include <algorithm>

void RunRecorder::Step(int run, double frequencyHz, double sourceV, double reachesInputS,
                       const PointCalibration& calibration, double leavesInputS) {
  // Telling a new step ends the previous one's window where the new tone arrives. Leaves keeps the
  // earlier of the two limits, so a limit told before is never extended.
  Leaves(reachesInputS);
  waiting_.push_back({run, frequencyHz, sourceV, reachesInputS, leavesInputS, calibration});
}

void RunRecorder::Leaves(double leavesInputS) {
  if (waiting_.empty()) return;
  double& leaves = waiting_.back().leavesInputS;
  leaves = std::min(leaves, leavesInputS);
}

RunRecorder::Outcome RunRecorder::Gap(const WaitingStep& step, PointGap reason) {
  ++missed_;
  return {step.run, GapPoint(step.reachesInputS, step.frequencyHz, step.sourceV, reason)};
}

template <class Sample>
std::vector<RunRecorder::Outcome> RunRecorder::Take(std::span<const Sample> block, double startS,
                                                    double meterVoltageV, double meterCurrentMa) {
  std::vector<Outcome> outcomes;
  // block.size()/2 counts frames, because the samples are interleaved stereo. Example: 4096
  // samples are 2048 frames, about 46.4 ms at 44,100/s.
  const double endS = startS + static_cast<double>(block.size() / 2) / kInputFrameRate;
  // Blocks arrive in order, so a step whose window this block runs past can have no point.
  while (!waiting_.empty() && endS > waiting_.front().leavesInputS) {
    outcomes.push_back(Gap(waiting_.front(), PointGap::NotSteady));
    waiting_.pop_front();
  }
  // A block that starts before the front tone arrived is not used. The step stays waiting and no
  // later step is tried.
  if (waiting_.empty() || startS < waiting_.front().reachesInputS) return outcomes;
  const WaitingStep step = waiting_.front();
  const auto measured = MeasurePoint(block, step.frequencyHz, step.calibration);
  // A failed or unsteady measurement leaves the step waiting for the next block, until a block
  // overruns its window.
  if (!measured || !measured->steady) return outcomes;
  outcomes.push_back({step.run, MakeResultPoint(*measured, {.timeS = startS,
                                                            .frequencyHz = step.frequencyHz,
                                                            .sourceV = step.sourceV,
                                                            .meterVoltageV = meterVoltageV,
                                                            .meterCurrentMa = meterCurrentMa})});
  waiting_.pop_front();
  return outcomes;
}

std::vector<RunRecorder::Outcome> RunRecorder::Block(
    std::span<const std::int16_t> interleavedStereo, double startS, double meterVoltageV,
    double meterCurrentMa) {
  return Take(interleavedStereo, startS, meterVoltageV, meterCurrentMa);
}

std::vector<RunRecorder::Outcome> RunRecorder::Block(
    std::span<const std::int32_t> interleavedStereo, double startS, double meterVoltageV,
    double meterCurrentMa) {
  return Take(interleavedStereo, startS, meterVoltageV, meterCurrentMa);
}

std::vector<RunRecorder::Outcome> RunRecorder::GiveUp(PointGap reason, int run) {
  std::vector<Outcome> outcomes;
  // A run of 0 matches every step. The gaps come out in waiting order, and each one is counted as
  // missed.
  std::erase_if(waiting_, [&](const WaitingStep& step) {
    if (run != 0 && step.run != run) return false;
    outcomes.push_back(Gap(step, reason));
    return true;
  });
  return outcomes;
}

bool RunRecorder::Pending(int run) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [run](const WaitingStep& step) { return step.run == run; });
}
