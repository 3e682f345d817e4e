#include "measure/RunRecorder.h"

#include <algorithm>
#include <utility>

void RunRecorder::Start(std::string name, double startS, const PointCalibration& calibration) {
  recording_ = true;
  run_ = SweepRun{std::move(name), {}};
  calibration_ = calibration;
  startS_ = startS;
  waiting_.clear();
  missed_ = 0;
}

void RunRecorder::Step(double frequencyHz, double sourceV, double reachesInputS,
                       double leavesInputS) {
  if (!recording_) return;
  Leaves(reachesInputS);
  waiting_.push_back({frequencyHz, sourceV, reachesInputS, leavesInputS});
}

void RunRecorder::Leaves(double leavesInputS) {
  if (waiting_.empty()) return;
  double& leaves = waiting_.back().leavesInputS;
  leaves = std::min(leaves, leavesInputS);
}

template <class Sample>
bool RunRecorder::Take(std::span<const Sample> block, double startS, double meterVoltageV,
                       double meterCurrentMa) {
  if (!recording_) return false;
  const double endS = startS + static_cast<double>(block.size() / 2) / kInputFrameRate;
  // Blocks arrive in order, so a step whose window this block runs past can have no point.
  while (!waiting_.empty() && endS > waiting_.front().leavesInputS) {
    waiting_.pop_front();
    ++missed_;
  }
  if (waiting_.empty() || startS < waiting_.front().reachesInputS) return false;
  const WaitingStep step = waiting_.front();
  const auto measured = MeasurePoint(block, step.frequencyHz, calibration_);
  if (!measured || !measured->steady) return false;
  run_.points.push_back(MakeResultPoint(*measured, {.timeS = startS - startS_,
                                                    .frequencyHz = step.frequencyHz,
                                                    .sourceV = step.sourceV,
                                                    .meterVoltageV = meterVoltageV,
                                                    .meterCurrentMa = meterCurrentMa}));
  waiting_.pop_front();
  return true;
}

bool RunRecorder::Block(std::span<const std::int16_t> interleavedStereo, double startS,
                        double meterVoltageV, double meterCurrentMa) {
  return Take(interleavedStereo, startS, meterVoltageV, meterCurrentMa);
}

bool RunRecorder::Block(std::span<const std::int32_t> interleavedStereo, double startS,
                        double meterVoltageV, double meterCurrentMa) {
  return Take(interleavedStereo, startS, meterVoltageV, meterCurrentMa);
}

SweepRun RunRecorder::Finish() {
  if (recording_) missed_ += static_cast<int>(waiting_.size());
  recording_ = false;
  waiting_.clear();
  return std::exchange(run_, SweepRun{});
}
