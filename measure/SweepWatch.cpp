#include "measure/SweepWatch.h"

#include <algorithm>
#include <utility>

namespace {

bool SameTone(const PlayedTone& a, const PlayedTone& b) {
  return a.frequencyHz == b.frequencyHz && a.sourceV == b.sourceV;
}

}  // namespace

SweepWatch::SweepWatch(int inputFrameRate, int inputBlockFrames)
    : inputFrameRate_(inputFrameRate), blockFrames_(inputBlockFrames) {}

void SweepWatch::Start(std::string name, const PointCalibration& calibration) {
  FinishRun();
  recorder_.Start(std::move(name), InputS(), calibration);
  state_ = State::Running;
  stepAnnounced_ = true;
}

void SweepWatch::Stepped() {
  if (state_ == State::Running) stepAnnounced_ = true;
}

void SweepWatch::Stopped() {
  if (state_ != State::Running) return;
  state_ = State::Stopping;
  stoppedAtS_ = InputS();
  playedSinceStopS_ = 0;
  FinishWhenDone();
}

void SweepWatch::Filled(const FilledBuffer& buffer) {
  if (lastNumber_ && buffer.number <= *lastNumber_) Reopened(buffer);
  lastNumber_ = buffer.number;
  PlayedUpTo(buffer.played - 1);
  const PlayedTone tone{buffer.frequencyHz, buffer.sourceV};
  if (stepAnnounced_ || !filledTone_ || !SameTone(tone, *filledTone_)) ToneChanged(buffer);
  if (state_ == State::Stopping) playedSinceStopS_ += buffer.seconds;
  FinishWhenDone();
}

// A stream opened again starts at buffer 0 with the generator's present tone, and what the old
// one still held is gone. The last change not yet played moves to the new first buffer when that
// carries its tone; the others were never heard, and their steps go without points.
void SweepWatch::Reopened(const FilledBuffer& buffer) {
  std::optional<Change> last;
  if (!changes_.empty()) last = changes_.back();
  changes_.clear();
  if (last && SameTone(last->tone, {buffer.frequencyHz, buffer.sourceV})) {
    last->number = buffer.number;
    changes_.push_back(*last);
  }
}

void SweepWatch::PlayedUpTo(std::int64_t number) {
  while (!changes_.empty() && changes_.front().number <= number) {
    const Change change = changes_.front();
    changes_.pop_front();
    played_ = change.tone;
    recorderStepOpen_ = false;
    if (!change.step || !recorder_.Recording()) continue;
    const double reachesS = static_cast<double>(inputFrames_ + blockFrames_) / inputFrameRate_ +
                            kBlockArrivalAllowanceS;
    recorder_.Step(change.tone.frequencyHz, change.tone.sourceV, reachesS,
                   change.leaves.value_or(RunRecorder::kNever));
    recorderStepOpen_ = !change.leaves;
  }
}

void SweepWatch::ToneChanged(const FilledBuffer& buffer) {
  const double leavesS = InputS() + std::max(0, buffer.queued - 1) * buffer.seconds;
  if (!changes_.empty()) {
    if (!changes_.back().leaves) changes_.back().leaves = leavesS;
  } else if (recorderStepOpen_) {
    recorder_.Leaves(leavesS);
    recorderStepOpen_ = false;
  }
  const PlayedTone tone{buffer.frequencyHz, buffer.sourceV};
  changes_.push_back({buffer.number, tone, stepAnnounced_ && recorder_.Recording(), {}});
  filledTone_ = tone;
  stepAnnounced_ = false;
}

bool SweepWatch::Block(std::span<const std::int32_t> interleavedStereo, double meterVoltageV,
                       double meterCurrentMa) {
  const double startS = InputS();
  blockFrames_ = static_cast<std::int64_t>(interleavedStereo.size() / 2);
  inputFrames_ += blockFrames_;
  const bool taken = recorder_.Block(interleavedStereo, startS, meterVoltageV, meterCurrentMa);
  FinishWhenDone();
  return taken;
}

void SweepWatch::FinishWhenDone() {
  if (state_ != State::Stopping) return;
  const bool waiting =
      stepAnnounced_ || recorder_.Pending() ||
      std::any_of(changes_.begin(), changes_.end(), [](const Change& c) { return c.step; });
  const bool patienceOver =
      InputS() - stoppedAtS_ > kLastPointPatienceS || playedSinceStopS_ > kLastPointPatienceS;
  if (!waiting || patienceOver) FinishRun();
}

void SweepWatch::FinishRun() {
  if (recorder_.Recording()) finished_.push_back(recorder_.Finish());
  for (Change& change : changes_) change.step = false;
  state_ = State::Idle;
  stepAnnounced_ = false;
  recorderStepOpen_ = false;
}

std::vector<SweepRun> SweepWatch::TakeFinished() {
  return std::exchange(finished_, {});
}
