/*
 * Runs TTimer on a QTimer. Every setting goes through Restart, and each timeout calls OnTimer
 * through vcl::Guarded.
 */
#include <QTimer>

#include "vcl/Bridge.h"
#include "vcl/ExtCtrls.h"

struct TTimer::Impl {
  QTimer timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>()) {
  impl_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    if (OnTimer) vcl::Guarded(this, [this] { OnTimer(this); });
  });
  Restart();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  // A negative interval becomes 0, which leaves the timer stopped.
  interval_ = milliseconds < 0 ? 0 : milliseconds;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

// Any change of the settings starts the interval afresh.
void TTimer::Restart() {
  impl_->timer.stop();
  // The timer runs only while enabled and with a positive interval.
  if (enabled_ && interval_ > 0) impl_->timer.start(interval_);
}
