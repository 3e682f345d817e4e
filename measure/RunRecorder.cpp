#include "measure/RunRecorder.h"

#include <utility>

void RunRecorder::Start(std::string name, double startS, const PointCalibration& calibration) {
  recording_ = true;
  run_ = SweepRun{std::move(name), {}};
  calibration_ = calibration;
  startS_ = startS;
  stepPending_ = false;
  missed_ = 0;
}

void RunRecorder::Step(double frequencyHz, double sourceV, double reachesInputS) {
  if (!recording_) return;
  if (stepPending_) ++missed_;
  stepPending_ = true;
  frequencyHz_ = frequencyHz;
  sourceV_ = sourceV;
  reachesInputS_ = reachesInputS;
}

template <class Sample>
bool RunRecorder::Take(std::span<const Sample> block, double startS, double meterVoltageV,
                       double meterCurrentMa) {
  if (!recording_ || !stepPending_ || startS < reachesInputS_) return false;
  const auto measured = MeasurePoint(block, frequencyHz_, calibration_);
  if (!measured || !measured->steady) return false;
  run_.points.push_back(ResultPoint{
      .timeS = startS - startS_,
      .frequencyHz = frequencyHz_,
      .sourceV = sourceV_,
      .voltageV = measured->voltageV,
      .currentMa = measured->currentMa,
      .impedanceOhm = measured->impedanceOhm,
      .phaseDeg = measured->phaseDeg,
      .resistanceOhm = measured->resistanceOhm,
      .reactanceOhm = measured->reactanceOhm,
      .meterVoltageV = meterVoltageV,
      .meterCurrentMa = meterCurrentMa,
  });
  stepPending_ = false;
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
  if (recording_ && stepPending_) ++missed_;
  recording_ = false;
  stepPending_ = false;
  return std::exchange(run_, SweepRun{});
}
