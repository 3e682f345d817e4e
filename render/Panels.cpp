// Panel backgrounds: the shaded frames under the meters, the strips and the spare picture.
#include <array>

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

void TForm1::PaintSparePanel() {
  TCanvas& canvas = *Image6->Canvas();
  canvas.Pen().SetWidth(3);
  StrokeBands(canvas, kSpareFrame, TTint::Yellow);
}

void TForm1::PaintBottomStrip() {
  TCanvas& canvas = *Image5->Canvas();
  canvas.Pen().SetWidth(3);
  StrokeBands(canvas, kBottomStrip, TTint::Grey);
}
