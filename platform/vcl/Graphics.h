// Colours, pens, brushes, fonts and the drawing canvas of pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "vcl/SysUtils.h"

class QImage;

// Red in the lowest byte, then green, then blue.
using TColor = std::uint32_t;
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(TColor c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(TColor c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clWhite = RGB(255, 255, 255);
inline constexpr TColor clRed = RGB(255, 0, 0);
inline constexpr TColor clLime = RGB(0, 255, 0);
inline constexpr TColor clYellow = RGB(255, 255, 0);
inline constexpr TColor clAqua = RGB(0, 255, 255);
inline constexpr TColor clTeal = RGB(0, 128, 128);
inline constexpr TColor clSilver = RGB(192, 192, 192);
inline constexpr TColor clGray = RGB(128, 128, 128);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clFuchsia = RGB(255, 0, 255);
inline constexpr TColor clMaroon = RGB(128, 0, 0);
inline constexpr TColor clGreen = RGB(0, 128, 0);
inline constexpr TColor clOlive = RGB(128, 128, 0);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clPurple = RGB(128, 0, 128);
// System colours, resolved to the classic desktop scheme.
inline constexpr TColor clBtnFace = RGB(240, 240, 240);
inline constexpr TColor clWindowText = RGB(0, 0, 0);
inline constexpr TColor clBtnText = RGB(0, 0, 0);
inline constexpr TColor clWindow = RGB(255, 255, 255);
inline constexpr TColor clScrollBar = RGB(200, 200, 200);
inline constexpr TColor cl3DLight = RGB(227, 227, 227);
inline constexpr TColor clBtnHighlight = RGB(255, 255, 255);
inline constexpr TColor clBtnShadow = RGB(160, 160, 160);
inline constexpr TColor cl3DDkShadow = RGB(105, 105, 105);
// What Pixel returns for a point outside the bitmap; no RGB colour has bits above the blue byte.
inline constexpr TColor clInvalid = 0xFFFFFFFFu;

class TPen {
 public:
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width < 1 ? 1 : width; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

 private:
  int width_ = 1;
  TColor color_ = clBlack;
};

enum class TBrushStyle { bsSolid, bsClear };

class TBrush {
 public:
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style) { style_ = style; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

 private:
  TBrushStyle style_ = TBrushStyle::bsSolid;
  TColor color_ = clWhite;
};

// A font by Windows face name; the framework maps the face to an installed one through a fixed
// substitution table. Size is in points at 96 dpi, Height the character height in pixels.
class TFont {
 public:
  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  int Height() const { return height_; }
  void SetHeight(int pixels) { height_ = pixels; }
  int Size() const;  // points, from the pixel height
  void SetSize(int points);
  bool Bold() const { return bold_; }
  void SetBold(bool bold) { bold_ = bold; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

 private:
  String name_ = "MS Sans Serif";
  int height_ = 11;
  bool bold_ = false;
  TColor color_ = clWindowText;
};

// The installed face that draws `font` (its Windows face looked up case-insensitively).
String InstalledFace(const TFont& font);

// A point between pixels, for curves drawn smooth.
struct TPointF {
  double X = 0, Y = 0;
};

// Draws into an off-screen bitmap (white when made): pen lines without antialiasing, text at its
// cell's top-left. Anything outside the bitmap is clipped. The owner of the bitmap (a TImage) is
// told of a change once until it next takes the bitmap with Image() to show it.
//
// Pixels of a vertical or horizontal line: the pen is a Width x Width square centred on every
// point of the line, both end points included; coordinate c spans c - Width/2 ..
// c - Width/2 + Width - 1 (an even pen puts its extra pixel left of or above the line). So a
// vertical line of width w from (x, y1) to (x, y2) covers columns x - w/2 .. x - w/2 + w - 1 and
// rows min(y1, y2) - w/2 .. max(y1, y2) - w/2 + w - 1: width 3 from (10, 5) to (10, 12) covers
// columns 9..11, rows 4..13; width 1 covers exactly column x, rows y1..y2. Other lines are a band
// of the pen's width along the line with square ends reaching Width/2 beyond each end point.
//
// On a screen that scales (a device-pixel ratio r above 1) the bitmap holds r device pixels per
// pixel of the coordinates above, and everything is drawn at that resolution, text included. A
// vertical or horizontal line then starts at its first pixel's edge times r, rounded, and covers
// its length in pixels times r, rounded up, so lines of one width are equally wide wherever they
// stand and side-by-side lines leave no gap. At r = 1 this is exactly the rule above.
class TCanvas {
 public:
  TCanvas(int width, int height, std::function<void()> changed, double devicePixelRatio = 1);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // draws with Pen from the pen position, then moves there
  void TextOut(int x, int y, const String& text);  // Font, Brush (clear: no background)
  // The cell TextOut would draw `text` in, in pixels.
  int TextWidth(const String& text) const;
  int TextHeight(const String& text) const;
  // Fills the rectangle's pixels with Brush's colour, whatever its style.
  void FillRect(int left, int top, int width, int height);

  // Curves and shapes for plots rather than for the designed pixels: antialiased, with round
  // ends and joins, at any point between pixels. A line through the points with Pen:
  void Polyline(std::span<const TPointF> points);
  // The shape the points enclose, filled with Brush's colour (solid) and outlined with Pen.
  void Polygon(std::span<const TPointF> points);

  int Width() const;  // in the coordinates of the drawing calls
  int Height() const;
  double DevicePixelRatio() const;
  // Makes the bitmap anew at another number of device pixels per pixel (the window it is shown in
  // was enlarged): it holds the old picture resampled, blurred, until whoever drew it draws again.
  void SetDevicePixelRatio(double devicePixelRatio);
  // Changes with every line and text drawn, also one clipped away entirely. Stamps come from one
  // counter shared by all canvases, so equal stamps of a canvas mean nothing was drawn on it in
  // between, and the difference of two stamps counts the drawing calls made between them.
  std::uint64_t ChangeStamp() const;
  // For tests and tools: the colour at the centre of pixel (x, y); clInvalid outside the bitmap.
  TColor Pixel(int x, int y) const;
  const QImage& Image() const;  // in device pixels, for the framework and tools

  // The general line routine, which LineTo skips for vertical and horizontal lines; public so
  // that the two can be compared.
  void DrawLineWithPainter(int x0, int y0, int x1, int y1);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
};
