#include "render/Pointers.h"

#include "measure/Rounding.h"
#include "render/Bands.h"

namespace {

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
void DrawAt(TCanvas& canvas, const TDial& dial, int x) {
  canvas.Pen().SetWidth(4);
  if (x <= kCentreColumn) {
    Line(canvas, clYellow, x, kApexRow, x - 37, kFanBottom);
    Line(canvas, clBlack, x + 2, kFanTop, x + 38, dial.PointerEdgeBottom);
    StrokeFan(canvas, x, 240, -5);
  } else {
    Line(canvas, clBlack, x - 1, kFanTop, x - 37, kFanBottom);
    Line(canvas, clYellow, x, kApexRow, x + 37, kFanBottom);
    StrokeFan(canvas, x, 240, -5);
    StrokeFan(canvas, x, 150, 5);
  }
}

}  // namespace

void MovePointer(TImage& picture, const TDial& dial, std::int32_t target, std::int32_t& shown) {
  if (target == shown) return;
  TCanvas& canvas = *picture.Canvas();
  canvas.Pen().SetWidth(3);
  EraseAt(canvas, dial.Tint, shown);
  DrawAt(canvas, dial, target);
  shown = target;
}
