// Follows a sweep through the two sound streams, as the form sees them, and records it.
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
//   (the one playing may be nearly done). A block that ends before that was recorded entirely
//   before the next change.
// A block between the two holds the step's tone alone; RunRecorder takes the step's point from the
// first such block whose tone is steady.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/PointMeasure.h"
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
  SweepWatch(int inputFrameRate, int inputBlockFrames);

  // A sweep starts: the next buffer filled carries its start frequency. A run still waiting for
  // its last point is finished first.
  void Start(std::string name, const PointCalibration& calibration = {});
  // The sweep stepped: the next buffer filled carries the new frequency.
  void Stepped();
  // The sweep ended or was stopped. The generator goes on playing the last step, which still
  // gets its point; then the run is finished (see TakeFinished).
  void Stopped();

  void Filled(const FilledBuffer& buffer);
  // An input block arrived, with the readings the meters show for it. True when it gave a step
  // its point.
  bool Block(std::span<const std::int32_t> interleavedStereo, double meterVoltageV,
             double meterCurrentMa);

  // The runs finished since the last call, in order.
  std::vector<SweepRun> TakeFinished();

  bool Recording() const { return recorder_.Recording(); }
  const RunRecorder& Recorder() const { return recorder_; }
  // The input's clock: seconds of the frames that have arrived.
  double InputS() const { return static_cast<double>(inputFrames_) / inputFrameRate_; }
  // The tone of the last buffer the device played; empty before the first.
  std::optional<PlayedTone> Played() const { return played_; }

 private:
  // A buffer that carries another tone than the one before it, or a step's frequency.
  struct Change {
    std::int64_t number;
    PlayedTone tone;
    bool step;                     // a step of the run: it gets a point
    std::optional<double> leaves;  // when the tone after it can first be heard
  };

  void Reopened(const FilledBuffer& buffer);
  void PlayedUpTo(std::int64_t number);
  void ToneChanged(const FilledBuffer& buffer);
  void FinishWhenDone();
  void FinishRun();

  const int inputFrameRate_;
  std::int64_t inputFrames_ = 0;
  std::int64_t blockFrames_;

  RunRecorder recorder_;
  enum class State { Idle, Running, Stopping } state_ = State::Idle;
  bool stepAnnounced_ = false;     // the next buffer filled carries a step
  bool recorderStepOpen_ = false;  // the recorder's last step is the tone playing, end unknown
  double stoppedAtS_ = 0;
  double playedSinceStopS_ = 0;

  std::optional<std::int64_t> lastNumber_;
  std::optional<PlayedTone> filledTone_;  // the tone of the last buffer filled
  std::deque<Change> changes_;            // filled, not yet played
  std::optional<PlayedTone> played_;
  std::vector<SweepRun> finished_;
};
