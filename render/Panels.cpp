#include "render/Panels.h"

#include <array>
#include <cstdint>

#include "render/Bands.h"

namespace {

constexpr TShading kTinted = TShading::MeterTint;
constexpr TShading kGrey = TShading::Grey;

constexpr std::array<TBand, 10> kFrame{
    LeftHalf(1, 8, 0, kGrey),        RightHalf(1, 8, 200, kGrey),
    LeftHalf(10, 128, 55, kTinted),  RightHalf(10, 128, 255, kTinted),
    LeftGreyLine(131, 132),          RightGreyLine(131, 132),
    LeftHalf(135, 183, 40, kTinted), RightHalf(135, 183, 240, kTinted),
    LeftGreyLine(186, 189),          RightGreyLine(186, 189),
};
constexpr std::span<const TBand> kTopStrip = std::span(kFrame).first<2>();
constexpr std::span<const TBand> kSpareFrame = std::span(kFrame).first<8>();

// The stamp of the spare picture's canvas right after its frame was last painted. Stamps are
// unique across canvases, so a canvas that was never painted never matches it.
std::uint64_t spareFrameStamp = 0;

constexpr std::array<TBand, 2> kBottomStrip{LeftHalf(0, 20, 0, kGrey),
                                            RightHalf(0, 20, 200, kGrey)};

void StrokeWhiteLine(TCanvas& canvas) {
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(clWhite);
  canvas.MoveTo(0, 192);
  canvas.LineTo(800, 192);
}

}  // namespace

void StrokeMeterFrame(TImage& picture, TTint tint) {
  TCanvas& canvas = *picture.Canvas();
  canvas.Pen().SetWidth(3);
  StrokeBands(canvas, kFrame, tint);
  StrokeWhiteLine(canvas);
}

void StrokeSourceStrip(TImage& strip) {
  TCanvas& canvas = *strip.Canvas();
  canvas.Pen().SetWidth(3);
  StrokeBands(canvas, kTopStrip, TTint::Grey);
}

// Nothing else draws on the spare picture, and painting the same bands over themselves gives the
// same pixels. So the strokes are only made when the canvas has been drawn on since they last
// were; otherwise the pen is left as the strokes would leave it.
void StrokeSpareFrame(TImage& picture) {
  TCanvas& canvas = *picture.Canvas();
  canvas.Pen().SetWidth(3);
  if (canvas.ChangeStamp() == spareFrameStamp) {
    canvas.Pen().SetColor(LastStrokeColor(kSpareFrame.back(), TTint::Yellow));
    return;
  }
  StrokeBands(canvas, kSpareFrame, TTint::Yellow);
  spareFrameStamp = canvas.ChangeStamp();
}

void StrokeBottomStrip(TImage& strip) {
  TCanvas& canvas = *strip.Canvas();
  canvas.Pen().SetWidth(3);
  StrokeBands(canvas, kBottomStrip, TTint::Grey);
}
