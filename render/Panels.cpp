// Panel backgrounds: the shaded frames under the meters, the strips and the spare picture.
#include <array>
#include <cstdint>

#include "render/Bands.h"
#include "render/Meters.h"

namespace {

constexpr TShading kTinted = TShading::MeterTint;
constexpr TShading kGrey = TShading::Grey;

// A meter picture's frame from the top down: the grey top strip, the face band, a grey line, the
// pointer track and a second grey line. Each pair meets itself at the centre column x = 400.
constexpr std::array<TBand, 10> kFrame{
    LeftHalf(1, 8, 0, kGrey),        RightHalf(1, 8, 200, kGrey),
    LeftHalf(10, 128, 55, kTinted),  RightHalf(10, 128, 255, kTinted),
    LeftGreyLine(131, 132),          RightGreyLine(131, 132),
    LeftHalf(135, 183, 40, kTinted), RightHalf(135, 183, 240, kTinted),
    LeftGreyLine(186, 189),          RightGreyLine(186, 189),
};
constexpr std::span<const TBand> kTopStrip = std::span(kFrame).first<2>();
constexpr std::span<const TBand> kSpareFrame = std::span(kFrame).first<8>();

// The stamp of the spare picture's canvas right after its frame was last painted.
std::uint64_t spareFrameStamp = 0;

constexpr std::array<TBand, 2> kBottomStrip{LeftHalf(0, 20, 0, kGrey),
                                            RightHalf(0, 20, 200, kGrey)};

void StrokeWhiteLine(TCanvas& canvas) {
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(clWhite);
  canvas.MoveTo(0, 192);
  canvas.LineTo(800, 192);
}

void PaintMeterFrame(TForm1& form, const TMeter& meter) {
  form.Repaint();
  TCanvas& canvas = meter.CanvasOf(form);
  canvas.Pen().SetWidth(3);
  StrokeBands(canvas, kFrame, meter.Tint);
  StrokeWhiteLine(canvas);
}

}  // namespace

void TForm1::PaintAmmeterPanel() {
  PaintMeterFrame(*this, kAmmeter);
}

void TForm1::PaintVoltmeterPanel() {
  PaintMeterFrame(*this, kVoltmeter);
}

void TForm1::PaintSourcePanel() {
  PaintMeterFrame(*this, kSourceMeter);
  TCanvas& strip = *Image4->Canvas();
  strip.Pen().SetWidth(3);
  StrokeBands(strip, kTopStrip, kSourceMeter.Tint);
}

// The spare picture is painted on every idle pass but nothing else draws on it, and painting the
// same bands over themselves gives the same pixels. So the strokes are only made when the canvas
// has been drawn on since they last were; otherwise the pen is left as the strokes would leave it.
void TForm1::PaintSparePanel() {
  TCanvas& canvas = *Image6->Canvas();
  canvas.Pen().SetWidth(3);
  if (canvas.ChangeStamp() == spareFrameStamp) {
    canvas.Pen().SetColor(LastStrokeColor(kSpareFrame.back(), TTint::Yellow));
    return;
  }
  StrokeBands(canvas, kSpareFrame, TTint::Yellow);
  spareFrameStamp = canvas.ChangeStamp();
}

void TForm1::PaintBottomStrip() {
  TCanvas& canvas = *Image5->Canvas();
  canvas.Pen().SetWidth(3);
  StrokeBands(canvas, kBottomStrip, TTint::Grey);
}
