/*
 * Wraps a horizontal QSlider whose range and position live in min_, max_ and position_. Both user
 * moves and program calls go through SetPosition. It clamps the value, sets the slider with its
 * signals blocked, and hands only a real change to Moved, which stores it and raises OnChange.
 */
#include "vcl/ComCtrls.h"

#include <QSlider>
#include <algorithm>

#include "vcl/Bridge.h"

namespace {
QSlider* SliderOf(const TTrackBar* bar) {
  return static_cast<QSlider*>(bar->Widget());
}
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(min_, max_);
  slider->setValue(position_);
  slider->setTickPosition(QSlider::TicksBelow);
  // A user's move arrives here; moves by the program keep the slider quiet and report themselves.
  QObject::connect(slider, &QSlider::valueChanged, [this](int value) { SetPosition(value); });
  AttachWidget(slider);
}

void TTrackBar::SetRange(int min, int max) {
  min_ = min;
  // A max below min is raised to it: SetRange(5, 3) gives 5..5.
  max_ = std::max(min, max);
  {
    // Blocked so that Qt's own clamping of the value does not reach SetPosition before min_ and
    // max_ are applied.
    const QSignalBlocker quiet(SliderOf(this));
    SliderOf(this)->setRange(min_, max_);
  }
  // Reclamps the present position into the new range, which may move it and raise OnChange.
  // Position 8 followed by SetRange(0, 5) becomes 5.
  SetPosition(position_);
}

void TTrackBar::SetPosition(int position) {
  const int clamped = std::clamp(position, min_, max_);
  {
    const QSignalBlocker quiet(SliderOf(this));
    SliderOf(this)->setValue(clamped);
  }
  // Position 3 set to 3 again, or 20 clamped to an unchanged max, raises nothing.
  if (clamped != position_) Moved(clamped);
}

void TTrackBar::Moved(int position) {
  position_ = position;
  if (OnChange) vcl::Guarded(this, [this] { OnChange(this); });
}

void TTrackBar::SetFrequency(int ticks) {
  SliderOf(this)->setTickInterval(ticks);
}

void TTrackBar::SetTickMarks(TTickMarks marks) {
  switch (marks) {
    case TTickMarks::tmBottomRight:
      SliderOf(this)->setTickPosition(QSlider::TicksBelow);
      break;
    case TTickMarks::tmTopLeft:
      SliderOf(this)->setTickPosition(QSlider::TicksAbove);
      break;
    case TTickMarks::tmBoth:
      SliderOf(this)->setTickPosition(QSlider::TicksBothSides);
      break;
  }
}

void TTrackBar::SetThumbLength(int pixels) {
  thumbLength_ = pixels;
}
