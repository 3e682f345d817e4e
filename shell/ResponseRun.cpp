/*
 * Steps the generator through the calibration frequencies and collects one reading for each
 * through a SweepWatch. The watch's callback only notes its point in Take. Each Filled or Block
 * handed over feeds the watch, then calls Advance, which plays the next frequency, ends with the
 * table or a fault, or gives up once the patience runs out. Every end goes through Cancel, which
 * drops the watch and restores the generator's earlier frequency.
 */
#include "shell/ResponseRun.h"

#include <utility>

#include "shell/GeneratorReadouts.h"
#include "shell/Unit1.h"

namespace {

// The tag is only passed to the watch's Start; the callback ignores the one it gets back.
constexpr int kRun = 1;  // the watch's tag for the run: it watches no other

// A reading the watch took: measured from a steady block, as the calibration wants it.
PointMeasurement MeasurementOf(const ResultPoint& point) {
  return {.voltageV = point.voltageV.value_or(0),
          .currentMa = point.currentMa.value_or(0),
          .impedanceOhm = point.impedanceOhm,
          .phaseDeg = point.phaseDeg,
          .resistanceOhm = point.resistanceOhm,
          .reactanceOhm = point.reactanceOhm,
          .steady = true};
}

}  // namespace

TResponseRun::TResponseRun(TForm1& form, int inputBlockFrames)
    : form_(form), blockFrames_(inputBlockFrames) {}

void TResponseRun::Start(double resistorOhm, ProgressEvent progress, EndEvent ended) {
  // Calling Cancel first restores the frequency of any run still going, so frequencyBefore_ below
  // holds the user's frequency and not a calibration one.
  Cancel();
  if (form_.Sweep.Running == 1) EndSweep(form_);
  resistorOhm_ = resistorOhm;
  progress_ = std::move(progress);
  ended_ = std::move(ended);
  frequencyBefore_ = form_.GeneratorFrequency();
  frequencies_ = ResponseFrequencies();
  samples_.clear();
  outcome_.reset();
  watch_.emplace(*form_.Clock, blockFrames_, [this](int, ResultPoint point) { Take(point); });
  Play(0);
}

void TResponseRun::Cancel() {
  if (!Running()) return;
  watch_.reset();
  form_.SetGeneratorFrequency(frequencyBefore_);
}

void TResponseRun::Play(std::size_t index) {
  playing_ = index;
  form_.SetGeneratorFrequency(static_cast<std::int32_t>(frequencies_[index]));
  const PlayedTone tone = GeneratorTone(form_);
  if (index == 0) {
    watch_->Start(kRun, tone);
  } else {
    watch_->Stepped(tone);
  }
  stepStartS_ = watch_->InputS();
  if (progress_)
    progress_({static_cast<int>(index), static_cast<int>(frequencies_.size()), tone.frequencyHz});
}

// Told from inside the watch: only noted here, and acted on once the watch has returned.
void TResponseRun::Take(ResultPoint point) {
  if (point.gap == PointGap::DeviceLost) {
    outcome_ = TResponseOutcome{{}, true};
  } else if (point.gap == PointGap::NotSteady) {
    outcome_ = TResponseOutcome{{{}, {ResponseFault::Unsteady, point.frequencyHz, 0}}, false};
  } else {
    samples_.push_back({point.frequencyHz, MeasurementOf(point)});
  }
}

// What the watch told, acted on: the next frequency, or the run's end.
void TResponseRun::Advance() {
  if (!Running()) return;
  if (outcome_) {
    End(*std::exchange(outcome_, std::nullopt));
  } else if (samples_.size() == frequencies_.size()) {
    End({CalibrateResponse(resistorOhm_, samples_), false});
  } else if (samples_.size() > playing_) {
    Play(samples_.size());
  } else if (watch_->InputS() - stepStartS_ > kResponseStepPatienceS) {
    End({{{}, {ResponseFault::Unsteady, frequencies_[playing_], 0}}, false});
  }
}

void TResponseRun::End(const TResponseOutcome& outcome) {
  Cancel();
  // Cancel runs first, so the callback sees a stopped run and the restored frequency. The local
  // copy keeps the callback alive even if it starts a new run that replaces ended_.
  if (const EndEvent ended = ended_) ended(outcome);
}

void TResponseRun::Filled(const FilledBuffer& buffer) {
  if (!Running()) return;
  watch_->Filled(buffer);
  Advance();
}

void TResponseRun::Block(std::span<const std::int32_t> interleavedStereo) {
  if (!Running()) return;
  watch_->Block(interleavedStereo, 0, 0);
  Advance();
}

void TResponseRun::Outage() {
  if (Running()) End({{}, true});
}
