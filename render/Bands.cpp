#include "render/Bands.h"

#include "measure/Rounding.h"

namespace {

TColor StrokeColor(const TBand& band, TTint tint, int i) {
  const int ramp = band.Ramp == TRamp::ThreeFifths ? static_cast<int>(RoundHalfEven(0.6 * i)) : i;
  // The shade is a byte: a level outside 0..255 wraps around (& keeps the low byte, which is the
  // value modulo 256 for negative levels too).
  const int level = (band.Base + band.Sign * ramp) & 0xFF;
  return TintColor(band.Shading == TShading::Grey ? TTint::Grey : tint, level);
}

}  // namespace

void StrokeBand(TCanvas& canvas, const TBand& band, TTint tint) {
  for (int i = band.First; i <= band.Last; ++i) {
    canvas.Pen().SetColor(StrokeColor(band, tint, i));
    const int x = band.X0 + 2 * i;
    canvas.MoveTo(x, band.Top);
    canvas.LineTo(x, band.Bottom);
  }
}

void StrokeBands(TCanvas& canvas, std::span<const TBand> bands, TTint tint) {
  for (const TBand& band : bands) StrokeBand(canvas, band, tint);
}

TColor LastStrokeColor(const TBand& band, TTint tint) {
  return StrokeColor(band, tint, band.Last);
}
