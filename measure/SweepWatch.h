// Follows sweeps through the two sound streams, as the form sees them, and takes each step's
// point (or gap) as it comes.
//
// The output: each buffer the form fills plays one tone, and the stream counts the buffers the
// device has given back as played; a tone that one of them was the first to carry has been heard.
// The input: blocks arrive in order, so the input's clock, the frames that have arrived, says how
// much had been recorded before now.
//
// From these, on the input's clock:
// - a tone first carried by buffer k reaches the input by the end of the block that was being
//   recorded when buffer k came back, plus the time a finished block may take to arrive: a block
//   that begins there or later was recorded entirely after the change was heard;
// - the tone after it, first carried by buffer m, is not heard before the buffers queued ahead of
//   m have played: at the earliest (queued - 1) buffers after the input's clock when m is filled
//   (the one playing may be nearly done), the buffers' playing time counted on the input's clock,
//   which may run up to kClockReach slower than the output's. A block that ends before that was
//   recorded entirely before the next change.
// A block between the two holds the step's tone alone; RunRecorder takes the step's point from the
// first such block whose tone is steady.
//
// Times of points are told on the bench's clock (measure/BenchClock.h), so a point after a lost
// device is stamped when it was measured. A run measured with a response table in force has its
// points divided by the card's response (measure/ResponseCalibration.h), and those it cannot be
// are marked uncorrected.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "measure/BenchClock.h"
#include "measure/PointMeasure.h"
#include "measure/ResponseCalibration.h"
#include "measure/RunRecorder.h"
#include "measure/SweepRun.h"

// A finished input block reaches the form some time after its last frame was recorded (the
// sound system's period, its worker, the message queue); a change is taken to reach the input
// this much later than the blocks that have arrived say. Half a block: with the shortest delay
// between steps a block still fits between two changes with a tenth of a second to spare.
inline constexpr double kBlockArrivalAllowanceS = 0.09;
// A stopped sweep waits this long, on either stream's clock, for its last step's point.
inline constexpr double kLastPointPatienceS = 3.0;
// One buffer the output's fill handler filled.
struct FilledBuffer {
  std::int64_t number;  // buffers filled since the output stream opened, before this one
  std::int64_t played;  // buffers the device has given back since then: those numbered below
  int queued;           // buffers the device holds ahead of it
  double seconds;       // how long the buffer plays
  double frequencyHz;
  double sourceV;  // the source voltage the generator's amplitude gives
};

struct PlayedTone {
  double frequencyHz;
  double sourceV;
};

class SweepWatch {
 public:
  // Told every step's outcome, in order: the run it belongs to and its point or gap, timed since
  // that run's start.
  using PointSink = std::function<void(int run, ResultPoint point)>;

  // `clock` is the bench's, which the caller moves on by each block before handing it here.
  SweepWatch(const BenchClock& clock, int inputBlockFrames, PointSink sink);

  // A sweep of `run` starts: the next buffer filled carries its start frequency, `tone`; its
  // points are measured with the meters' `calibration` and corrected by `response`, when given. A
  // run stopped before still gets the point its last step waits for.
  void Start(int run, const PlayedTone& tone, const PointCalibration& calibration = {},
             std::optional<ResponseTable> response = std::nullopt);
  // The sweep stepped to `tone`: the next buffer filled carries it. A step no buffer carried
  // before the next one (the output was gone) goes as a gap.
  void Stepped(const PlayedTone& tone);
  // The sweep ended or was stopped. The generator goes on playing the last step, which still
  // gets its point, for kLastPointPatienceS at most.
  void Stopped();
  // A device stopped working: the steps waiting for their blocks or to be heard go as gaps, and
  // so do those heard until the input brings a block again.
  void Outage();

  void Filled(const FilledBuffer& buffer);
  // An input block arrived, with the readings the meters show for it. True when it gave a step
  // its point.
  bool Block(std::span<const std::int32_t> interleavedStereo, double meterVoltageV,
             double meterCurrentMa);

  // A sweep runs or a step of one still waits for its point.
  bool Recording() const;
  // The sweep of `run` runs, or a step of it still waits for its point.
  bool Tracks(int run) const { return FindRun(run) != nullptr; }
  const RunRecorder& Recorder() const { return recorder_; }
  double InputS() const { return clock_.InputS(); }
  // The tone of the last buffer the device played; empty before the first.
  std::optional<PlayedTone> Played() const { return played_; }

 private:
  // A buffer that carries another tone than the one before it, or a step's frequency.
  struct Change {
    std::int64_t number;
    PlayedTone tone;
    int run;                       // the run it is a step of; 0 when it is not a step
    std::optional<double> leaves;  // when the tone after it can first be heard
  };
  struct Run {
    int id;
    PointCalibration calibration;
    std::optional<ResponseTable> response;
    double startS;                     // on the bench's clock
    std::optional<double> stoppedAtS;  // on the input's clock
    double playedSinceStopS = 0;
  };

  void Reopened(const FilledBuffer& buffer);
  void PlayedUpTo(std::int64_t number);
  void ToneChanged(const FilledBuffer& buffer);
  void GiveUpStopped();
  void Tell(const std::vector<RunRecorder::Outcome>& outcomes);
  void TellGap(const Change& change, PointGap reason);
  void TellGap(int run, const PlayedTone& tone, PointGap reason);
  void Announce(int run, const PlayedTone& tone);
  const Run* FindRun(int id) const;
  void ForgetDoneRuns();

  const BenchClock& clock_;
  std::int64_t blockFrames_;
  PointSink sink_;
  bool inputOut_ = false;  // no block since a device stopped working

  RunRecorder recorder_;
  std::vector<Run> runs_;       // the running sweep last, and stopped ones whose steps still wait
  int running_ = 0;             // the run whose sweep runs; 0 when none
  int announcedRun_ = 0;        // the run whose step the next buffer filled carries; 0: none
  PlayedTone announcedTone_{};  // that step's tone
  bool recorderStepOpen_ = false;  // the recorder's last step is the tone playing, end unknown

  std::optional<std::int64_t> lastNumber_;
  std::optional<PlayedTone> filledTone_;  // the tone of the last buffer filled
  std::deque<Change> changes_;            // filled, not yet played
  std::optional<PlayedTone> played_;
};
