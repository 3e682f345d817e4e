/*
 * Draws one range's scale face onto a meter picture from its table entry. It repaints the face
 * band in the dial's tint and adds the grey hairline where the face has one. It then strokes each
 * tick family in table order and writes every label on the face's one label row.
 */
#include "render/Faces.h"

#include "render/Bands.h"

namespace {

void StrokeTicks(TCanvas& canvas, const TTickFamily& family) {
  for (int i = 0; i < family.Count; ++i) {
    canvas.Pen().SetWidth(family.Width);
    const int x = 50 + family.Pitch * i;
    canvas.MoveTo(x, family.Top);
    canvas.LineTo(x, family.Bottom);
  }
}

}  // namespace

void DrawFace(TImage& picture, const TDial& dial, std::size_t range) {
  const TFace& face = dial.Faces[range];
  TCanvas& canvas = *picture.Canvas();
  canvas.Pen().SetWidth(3);
  // Repainting the band first wipes whatever face was there before.
  const TBand band[] = {LeftHalf(face.BandTop, face.BandBottom, 55, TShading::MeterTint),
                        RightHalf(face.BandTop, face.BandBottom, 255, TShading::MeterTint)};
  StrokeBands(canvas, band, dial.Tint);
  if (face.Hairline) {
    // The hairline sits on the two rows just above the band; for a band starting at row 10 these
    // are rows 8 and 9.
    const TBand hairline[] = {LeftGreyLine(face.BandTop - 2, face.BandTop - 1),
                              RightGreyLine(face.BandTop - 2, face.BandTop - 1)};
    StrokeBands(canvas, hairline, dial.Tint);
  }
  canvas.Pen().SetColor(clBlack);
  for (const TTickFamily& family : face.Ticks) StrokeTicks(canvas, family);
  canvas.Font().SetColor(clBlack);
  canvas.Font().SetName("Arial narrow");
  canvas.Font().SetSize(face.FontSize);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  for (const TFaceText& text : face.Texts) canvas.TextOut(text.X, face.LabelRow, text.Text);
  // The tick families leave the pen at their own widths, so it is put back to 3 for the drawing
  // that follows.
  canvas.Pen().SetWidth(3);
}
