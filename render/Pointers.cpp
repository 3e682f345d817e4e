// The edgewise pointers: a shaded red triangle in the pointer track, erased and redrawn whenever
// its target column changes.
#include <cstdint>

#include "measure/MeasureState.h"
#include "measure/Rounding.h"
#include "render/Bands.h"
#include "render/Meters.h"

namespace {

struct TPointer {
  TMeter Meter;
  std::int32_t* Target;
  std::int32_t* Shown;
  int BlackEdgeBottom;         // lower end of the black edge in the left half of the scale
  const std::int32_t* Frozen;  // while it is 1 the pointer is left alone; may be null
};

const TPointer kAmmeterPointer{kAmmeter, &AmmeterPointerX, &AmmeterPointerShownX, 183, nullptr};
const TPointer kVoltmeterPointer{kVoltmeter, &VoltmeterPointerX, &VoltmeterPointerShownX, 173,
                                 nullptr};
const TPointer kSourcePointer{kSourceMeter, &SourcePointerX, &SourcePointerShownX, 183,
                              &SourceMeterSuspended};

constexpr int kTrackTop = 135;
constexpr int kEraseBottom = 173;
constexpr int kApexRow = 136;
constexpr int kFanTop = 137;
constexpr int kFanBottom = 173;
constexpr int kCentreColumn = 400;

// Track strokes at x = 2i - 80 over the rows the pointer covers, in the track's own shading:
// level i in the left half, 480 - i in the right half.
constexpr TBand LeftTrack(int first, int last) {
  return {kTrackTop, kEraseBottom, first, last, -80, 0, 1, TRamp::Steps, TShading::MeterTint};
}
constexpr TBand RightTrack(int first, int last) {
  return {kTrackTop, kEraseBottom, first, last, -80, 480, -1, TRamp::Steps, TShading::MeterTint};
}
// The centre columns 340 to 460, where the two halves' shadings meet.
constexpr TBand kCentreTrack[] = {
    LeftTrack(210, 240),
    {kTrackTop, kEraseBottom, 0, 30, 400, 240, -1, TRamp::Steps, TShading::MeterTint},
};

// Repaints the track around a pointer shown at `shown`. Near the centre the side repaint is left
// out: the centre repaint that always follows covers such a pointer.
void EraseAt(TCanvas& canvas, TTint tint, std::int32_t shown) {
  const int first = static_cast<int>(RoundHalfEven(shown / 2.0 + 18));
  const int last = static_cast<int>(RoundHalfEven(shown / 2.0 + 60));
  if (shown <= 390) StrokeBand(canvas, LeftTrack(first, last), tint);
  if (shown > 410) StrokeBand(canvas, RightTrack(first, last), tint);
  StrokeBands(canvas, kCentreTrack, tint);
}

void Line(TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2) {
  canvas.Pen().SetColor(color);
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// 19 strokes from just under the apex to row 173, red level from `first` in steps of `step`.
void StrokeFan(TCanvas& canvas, int x, int first, int step) {
  for (int i = 0; i <= 18; ++i)
    Line(canvas, RGB(first + step * i, 0, 0), x, kFanTop, x - 36 + 4 * i, kFanBottom);
}

// The bright side of the pointer faces away from the middle of the scale.
void DrawAt(TCanvas& canvas, const TPointer& pointer, int x) {
  canvas.Pen().SetWidth(4);
  if (x <= kCentreColumn) {
    Line(canvas, clYellow, x, kApexRow, x - 37, kFanBottom);
    Line(canvas, clBlack, x + 2, kFanTop, x + 38, pointer.BlackEdgeBottom);
    StrokeFan(canvas, x, 240, -5);
  } else {
    Line(canvas, clBlack, x - 1, kFanTop, x - 37, kFanBottom);
    Line(canvas, clYellow, x, kApexRow, x + 37, kFanBottom);
    StrokeFan(canvas, x, 240, -5);
    StrokeFan(canvas, x, 150, 5);
  }
}

void MovePointer(TForm1& form, const TPointer& pointer) {
  if (pointer.Frozen != nullptr && *pointer.Frozen == 1) return;
  const std::int32_t target = *pointer.Target;
  if (target == *pointer.Shown) return;
  TCanvas& canvas = pointer.Meter.CanvasOf(form);
  canvas.Pen().SetWidth(3);
  EraseAt(canvas, pointer.Meter.Tint, *pointer.Shown);
  DrawAt(canvas, pointer, target);
  *pointer.Shown = target;
}

}  // namespace

void TForm1::DrawAmmeterPointer() {
  MovePointer(*this, kAmmeterPointer);
}
void TForm1::DrawVoltmeterPointer() {
  MovePointer(*this, kVoltmeterPointer);
}
void TForm1::DrawSourcePointer() {
  MovePointer(*this, kSourcePointer);
}
