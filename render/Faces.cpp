#include "render/Faces.h"

#include "render/Bands.h"

namespace {

std::uint64_t facesDrawn = 0;

void StrokeTicks(TCanvas& canvas, const TTickFamily& family) {
  for (int i = 0; i < family.Count; ++i) {
    canvas.Pen().SetWidth(family.Width);
    const int x = 50 + family.Pitch * i;
    canvas.MoveTo(x, family.Top);
    canvas.LineTo(x, family.Bottom);
  }
}

}  // namespace

void DrawFace(TForm1& form, const TFace& face) {
  ++facesDrawn;
  TCanvas& canvas = face.Meter.CanvasOf(form);
  canvas.Pen().SetWidth(3);
  // Repainting the band first wipes whatever face was there before.
  const TBand band[] = {LeftHalf(face.BandTop, face.BandBottom, 55, TShading::MeterTint),
                        RightHalf(face.BandTop, face.BandBottom, 255, TShading::MeterTint)};
  StrokeBands(canvas, band, face.Meter.Tint);
  if (face.Hairline) {
    const TBand hairline[] = {LeftGreyLine(face.BandTop - 2, face.BandTop - 1),
                              RightGreyLine(face.BandTop - 2, face.BandTop - 1)};
    StrokeBands(canvas, hairline, face.Meter.Tint);
  }
  canvas.Pen().SetColor(clBlack);
  for (const TTickFamily& family : face.Ticks) StrokeTicks(canvas, family);
  canvas.Font().SetColor(clBlack);
  canvas.Font().SetName("Arial narrow");
  canvas.Font().SetSize(face.FontSize);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  for (const TFaceText& text : face.Texts) canvas.TextOut(text.X, face.LabelRow, text.Text);
  canvas.Pen().SetWidth(3);
}

std::uint64_t FacesDrawn() {
  return facesDrawn;
}

void TForm1::DrawAmmeterFace1() {
  DrawFace(*this, kAmmeterFaces[0]);
}
void TForm1::DrawAmmeterFace2() {
  DrawFace(*this, kAmmeterFaces[1]);
}
void TForm1::DrawAmmeterFace3() {
  DrawFace(*this, kAmmeterFaces[2]);
}
void TForm1::DrawAmmeterFace4() {
  DrawFace(*this, kAmmeterFaces[3]);
}
void TForm1::DrawAmmeterFace5() {
  DrawFace(*this, kAmmeterFaces[4]);
}
void TForm1::DrawAmmeterFace6() {
  DrawFace(*this, kAmmeterFaces[5]);
}
void TForm1::DrawAmmeterFace7() {
  DrawFace(*this, kAmmeterFaces[6]);
}
void TForm1::DrawVoltmeterFace1() {
  DrawFace(*this, kVoltmeterFaces[0]);
}
void TForm1::DrawVoltmeterFace2() {
  DrawFace(*this, kVoltmeterFaces[1]);
}
void TForm1::DrawVoltmeterFace3() {
  DrawFace(*this, kVoltmeterFaces[2]);
}
void TForm1::DrawVoltmeterFace4() {
  DrawFace(*this, kVoltmeterFaces[3]);
}
void TForm1::DrawVoltmeterFace5() {
  DrawFace(*this, kVoltmeterFaces[4]);
}
void TForm1::DrawSourceFace1() {
  DrawFace(*this, kSourceFaces[0]);
}
void TForm1::DrawSourceFace2() {
  DrawFace(*this, kSourceFaces[1]);
}
void TForm1::DrawSourceFace3() {
  DrawFace(*this, kSourceFaces[2]);
}
void TForm1::DrawSourceFace4() {
  DrawFace(*this, kSourceFaces[3]);
}
void TForm1::DrawSourceFace5() {
  DrawFace(*this, kSourceFaces[4]);
}
