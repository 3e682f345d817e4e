#include "measure/BenchClock.h"

#include <algorithm>
#include <utility>

BenchClock::BenchClock(int inputFrameRate, std::function<double()> monotonicS)
    : frameRate_(inputFrameRate), monotonicS_(std::move(monotonicS)) {}

void BenchClock::BlockArrived(std::int64_t frames) {
  inputFrames_ += frames;
  CatchUp();
}

// When the monotonic clock has run further ahead than a late block explains, the difference was
// an outage, and the bench's clock takes it on; when the bench's clock runs ahead (blocks held up
// and then handed over together), it gives back what it took, never more.
void BenchClock::CatchUp() {
  const double now = monotonicS_();
  if (!monotonicStartS_) {
    monotonicStartS_ = now - NowS();
    return;
  }
  const double behind = (now - *monotonicStartS_) - NowS();
  if (behind > kOutageThresholdS) missedS_ += behind;
  if (behind < -kOutageThresholdS) missedS_ = std::max(0.0, missedS_ + behind);
}
