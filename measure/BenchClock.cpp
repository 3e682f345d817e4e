#include "measure/BenchClock.h"

#include <algorithm>
#include <utility>

BenchClock::BenchClock(int inputFrameRate, std::function<double()> monotonicS)
    : frameRate_(inputFrameRate), monotonicS_(std::move(monotonicS)) {}

// When the monotonic clock has run further ahead than a late block explains, the difference was
// an outage, and the bench's clock takes it on; when the bench's clock runs ahead (blocks held up
// and then handed over together), it gives back what it took, never more.
void BenchClock::BlockArrived(std::int64_t frames) {
  inputFrames_ += frames;
  if (!monotonicStartS_) {
    monotonicStartS_ = monotonicS_() - InputS();
    return;
  }
  const double behind = BehindS();
  if (behind > kOutageThresholdS) missedS_ += behind;
  if (behind < -kOutageThresholdS) missedS_ = std::max(0.0, missedS_ + behind);
}

double BenchClock::BehindS() const {
  if (!monotonicStartS_) return 0;
  return (monotonicS_() - *monotonicStartS_) - (InputS() + missedS_);
}

double BenchClock::NowS() const {
  const double behind = BehindS();
  return InputS() + missedS_ + (behind > kOutageThresholdS ? behind : 0);
}
