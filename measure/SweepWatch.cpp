/*
 * Links the generator's tones, as they are queued to the output, played and then heard in input
 * blocks, into one point per step for each sweep run, delivered through sink_. Start and Stepped
 * announce a step's tone for the running run. Filled, called for each filled output buffer, turns
 * an announced or changed tone into a Change tagged with that buffer's number. Once playback
 * passes that number, PlayedUpTo opens a step in recorder_, which is expected to reach the input
 * after one block plus an allowance. Block feeds input to recorder_ and forwards its outcomes with
 * run-relative times and response correction. Steps that cannot be heard go to sink_ as gaps: a
 * tone replaced before it was filled, an outage, a reopened stream, or a stopped run that waits
 * too long. A run stays in runs_ until nothing of it is pending.
 */
#include "measure/SweepWatch.h"

#include <algorithm>
#include <utility>

#include "measure/FrequencyCounter.h"

namespace {

bool SameTone(const PlayedTone& a, const PlayedTone& b) {
  return a.frequencyHz == b.frequencyHz && a.sourceV == b.sourceV;
}

}  // namespace

SweepWatch::SweepWatch(const BenchClock& clock, int inputBlockFrames, PointSink sink)
    : clock_(clock), blockFrames_(inputBlockFrames), sink_(std::move(sink)) {}

void SweepWatch::Start(int run, const PlayedTone& tone, const PointCalibration& calibration,
                       std::optional<ResponseTable> response) {
  // Only one run runs at a time: a run still running is stopped first and gets its stop time.
  Stopped();
  runs_.push_back({run, calibration, std::move(response), clock_.NowS(), {}});
  running_ = run;
  Announce(run, tone);
}

void SweepWatch::Stepped(const PlayedTone& tone) {
  // Steps with no run running are ignored.
  if (running_ != 0) Announce(running_, tone);
}

void SweepWatch::Announce(int run, const PlayedTone& tone) {
  // A tone announced but not yet put into a buffer was never played, so its step goes to its run
  // as a gap.
  if (announcedRun_ != 0) TellGap(announcedRun_, announcedTone_, PointGap::DeviceLost);
  announcedRun_ = run;
  announcedTone_ = tone;
}

void SweepWatch::Stopped() {
  for (Run& run : runs_)
    if (run.id == running_) run.stoppedAtS = InputS();
  running_ = 0;
  ForgetDoneRuns();
}

void SweepWatch::Outage() {
  inputOut_ = true;
  // The recorder's step is closed, and every change not yet played is sent as a gap and detached
  // from its run; inputOut_ also makes PlayedUpTo turn later changes into gaps until Block clears
  // it.
  recorderStepOpen_ = false;
  Tell(recorder_.GiveUp(PointGap::DeviceLost));
  for (Change& change : changes_) {
    TellGap(change, PointGap::DeviceLost);
    change.run = 0;
  }
  ForgetDoneRuns();
}

void SweepWatch::Filled(const FilledBuffer& buffer) {
  // A buffer number that does not rise means the stream was opened again.
  if (lastNumber_ && buffer.number <= *lastNumber_) Reopened(buffer);
  lastNumber_ = buffer.number;
  // Buffers numbered below buffer.played have been heard.
  PlayedUpTo(buffer.played - 1);
  const PlayedTone tone{buffer.frequencyHz, buffer.sourceV};
  // A pending announcement makes a new change even when its tone equals the last one filled, so a
  // repeated frequency still gets its own step.
  if (announcedRun_ != 0 || !filledTone_ || !SameTone(tone, *filledTone_)) ToneChanged(buffer);
  for (Run& run : runs_)
    if (run.stoppedAtS) run.playedSinceStopS += buffer.seconds;
  GiveUpStopped();
  ForgetDoneRuns();
}

// A stream opened again starts at buffer 0 with the generator's present tone, and what the old
// one still held is gone. The last change not yet played moves to the new first buffer when that
// carries its tone; the others were never heard, and their steps go as gaps.
void SweepWatch::Reopened(const FilledBuffer& buffer) {
  std::deque<Change> lost = std::exchange(changes_, {});
  if (lost.empty()) return;
  Change last = lost.back();
  lost.pop_back();
  if (SameTone(last.tone, {buffer.frequencyHz, buffer.sourceV})) {
    last.number = buffer.number;
    changes_.push_back(last);
  } else {
    lost.push_back(last);
  }
  for (const Change& change : lost) TellGap(change, PointGap::DeviceLost);
}

void SweepWatch::PlayedUpTo(std::int64_t number) {
  // Changes are queued in buffer order, so the front is always the next to be heard.
  while (!changes_.empty() && changes_.front().number <= number) {
    const Change change = changes_.front();
    changes_.pop_front();
    played_ = change.tone;
    recorderStepOpen_ = false;
    const Run* run = FindRun(change.run);
    // A change with run 0 or a forgotten run still sets played_, but opens no step.
    if (run == nullptr) continue;
    if (inputOut_) {
      TellGap(change, PointGap::DeviceLost);
      continue;
    }
    // The tone can show up no sooner than one input block after now, plus the allowance for the
    // block's delivery.
    const double reachesS = InputS() + clock_.SecondsOf(blockFrames_) + kBlockArrivalAllowanceS;
    recorder_.Step(run->id, change.tone.frequencyHz, change.tone.sourceV, reachesS,
                   run->calibration, change.leaves.value_or(RunRecorder::kNever));
    // With no leave time known, the step stays open until ToneChanged tells the recorder when it
    // leaves.
    recorderStepOpen_ = !change.leaves;
  }
}

void SweepWatch::ToneChanged(const FilledBuffer& buffer) {
  // e.g. 3 buffers queued of 0.1 s each: the new tone starts about 0.2 s after now, shortened by
  // kClockReach of that span.
  const double leavesS =
      InputS() + std::max(0, buffer.queued - 1) * buffer.seconds * (1 - kClockReach);
  if (!changes_.empty()) {
    // The previous tone ends where this one begins: either its still-queued change gets the time,
    // or the recorder's open step is told.
    if (!changes_.back().leaves) changes_.back().leaves = leavesS;
  } else if (recorderStepOpen_) {
    recorder_.Leaves(leavesS);
    recorderStepOpen_ = false;
  }
  const PlayedTone tone{buffer.frequencyHz, buffer.sourceV};
  // With no announcement, announcedRun_ is 0 and the change belongs to no run, e.g. a tone changed
  // by hand.
  changes_.push_back({buffer.number, tone, announcedRun_, {}});
  filledTone_ = tone;
  announcedRun_ = 0;
}

bool SweepWatch::Block(std::span<const std::int32_t> interleavedStereo, double meterVoltageV,
                       double meterCurrentMa) {
  // The block size is taken from each block, for the reach time of later steps.
  blockFrames_ = static_cast<std::int64_t>(interleavedStereo.size() / 2);
  // The block started its own length before the input time.
  const double startS = InputS() - clock_.SecondsOf(blockFrames_);
  inputOut_ = false;
  const auto outcomes = recorder_.Block(interleavedStereo, startS, meterVoltageV, meterCurrentMa);
  Tell(outcomes);
  GiveUpStopped();
  ForgetDoneRuns();
  // True when at least one outcome is a measured point rather than a gap.
  return std::any_of(outcomes.begin(), outcomes.end(),
                     [](const RunRecorder::Outcome& o) { return o.point.Measured(); });
}

// A stopped sweep's last step goes as a gap when no steady block came while the input or the
// output ran on for kLastPointPatienceS.
void SweepWatch::GiveUpStopped() {
  for (const Run& run : runs_) {
    if (!run.stoppedAtS) continue;
    // It gives up once either the input time or the played time since the stop exceeds the
    // patience.
    if (InputS() - *run.stoppedAtS <= kLastPointPatienceS &&
        run.playedSinceStopS <= kLastPointPatienceS)
      continue;
    Tell(recorder_.GiveUp(PointGap::NotSteady, run.id));
    for (Change& change : changes_)
      if (change.run == run.id) {
        TellGap(change, PointGap::NotSteady);
        change.run = 0;
      }
    if (announcedRun_ == run.id) {
      TellGap(run.id, announcedTone_, PointGap::NotSteady);
      announcedRun_ = 0;
    }
  }
}

void SweepWatch::Tell(const std::vector<RunRecorder::Outcome>& outcomes) {
  for (const RunRecorder::Outcome& outcome : outcomes) {
    const Run* run = FindRun(outcome.run);
    if (run == nullptr) continue;
    ResultPoint point = outcome.point;
    // The recorder's times are on the input clock; the offset moves them to the clock startS was
    // taken on and makes them relative to the run's start.
    point.timeS += clock_.NowS() - clock_.InputS() - run->startS;
    if (run->response && point.Measured())
      point.uncorrected = !CorrectPoint(*run->response, point, run->calibration);
    sink_(run->id, std::move(point));
  }
}

void SweepWatch::TellGap(const Change& change, PointGap reason) {
  TellGap(change.run, change.tone, reason);
}

void SweepWatch::TellGap(int id, const PlayedTone& tone, PointGap reason) {
  const Run* run = FindRun(id);
  if (run == nullptr) return;
  // The gap is stamped with the present time since the run's start.
  sink_(run->id, GapPoint(clock_.NowS() - run->startS, tone.frequencyHz, tone.sourceV, reason));
}

const SweepWatch::Run* SweepWatch::FindRun(int id) const {
  // Id 0 marks a change or announcement that belongs to no run.
  if (id == 0) return nullptr;
  const auto found =
      std::find_if(runs_.begin(), runs_.end(), [id](const Run& run) { return run.id == id; });
  return found == runs_.end() ? nullptr : &*found;
}

// A stopped run is done once nothing of it waits: no step announced, filled or heard.
void SweepWatch::ForgetDoneRuns() {
  std::erase_if(runs_, [this](const Run& run) {
    return run.stoppedAtS && announcedRun_ != run.id && !recorder_.Pending(run.id) &&
           std::none_of(changes_.begin(), changes_.end(),
                        [&](const Change& change) { return change.run == run.id; });
  });
}

bool SweepWatch::Recording() const {
  // True while any run remains, including stopped ones still waiting for their last point.
  return !runs_.empty();
}
