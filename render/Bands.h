// Shaded bands: runs of vertical strokes 2 pixels apart, drawn with the canvas's pen, one stroke
// per step i at x = X0 + 2i, each step in a shade of its own. Panels, faces and the pointer eraser
// all paint their shading this way.
#pragma once

#include <span>

#include "render/Tint.h"

enum class TRamp {
  Steps,       // ramp(i) = i
  ThreeFifths  // ramp(i) = round(0.6 i): 0 to 120 over 201 steps, for the thin grey lines
};
enum class TShading { MeterTint, Grey };

struct TBand {
  int Top, Bottom;  // rows of every stroke, both included
  int First, Last;  // steps, both included
  int X0;
  int Base, Sign;  // shade level = Base + Sign * ramp(i), taken modulo 256
  TRamp Ramp;
  TShading Shading;
};

// The left half of a ramp pair: from x = 0 (level `first`) up to the centre column x = 400.
constexpr TBand LeftHalf(int top, int bottom, int first, TShading shading) {
  return {top, bottom, first, first + 200, -2 * first, 0, 1, TRamp::Steps, shading};
}
// The right half: from the centre column (level `peak`) down to x = 800 (level peak - 200).
constexpr TBand RightHalf(int top, int bottom, int peak, TShading shading) {
  return {top, bottom, 0, 200, 400, peak, -1, TRamp::Steps, shading};
}
// The thin grey lines: 0 to 120 towards the centre, back to 0 at the right edge.
constexpr TBand LeftGreyLine(int top, int bottom) {
  return {top, bottom, 0, 200, 0, 0, 1, TRamp::ThreeFifths, TShading::Grey};
}
constexpr TBand RightGreyLine(int top, int bottom) {
  return {top, bottom, 0, 200, 400, 120, -1, TRamp::ThreeFifths, TShading::Grey};
}

// Strokes the band with the pen width the canvas has; `tint` colours the MeterTint bands.
void StrokeBand(TCanvas& canvas, const TBand& band, TTint tint);
void StrokeBands(TCanvas& canvas, std::span<const TBand> bands, TTint tint);

// The colour of the band's last stroke, which is the pen colour a band run leaves behind.
TColor LastStrokeColor(const TBand& band, TTint tint);
