// The bench's clock, by which points and log rows are timed: the input's frames counted as they
// arrive, which time a block to the frame, moved on by any outage the monotonic clock saw, so
// that whatever comes after a lost device is stamped when it was measured.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// The input's clock is taken to have missed time when the monotonic clock runs this far ahead
// of it: further than any block arrives late.
inline constexpr double kOutageThresholdS = 0.5;

class BenchClock {
 public:
  // `monotonicS` gives seconds on a clock that keeps running while the devices do not.
  BenchClock(int inputFrameRate, std::function<double()> monotonicS);

  // A block of `frames` frames has arrived.
  void BlockArrived(std::int64_t frames);
  // Takes on an outage that the monotonic clock shows by now.
  void CatchUp();

  double SecondsOf(std::int64_t frames) const { return static_cast<double>(frames) / frameRate_; }
  // Seconds of the input frames that have arrived.
  double InputS() const { return SecondsOf(inputFrames_); }
  // The input's seconds with the outages they missed.
  double NowS() const { return InputS() + missedS_; }

 private:
  const int frameRate_;
  std::function<double()> monotonicS_;
  std::int64_t inputFrames_ = 0;
  std::optional<double> monotonicStartS_;
  double missedS_ = 0;
};
