#include "render/ScopePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "vcl/Translation.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr TColor kGrid = RGB(226, 226, 226);
constexpr TColor kAxis = RGB(150, 150, 150);
constexpr TColor kText = RGB(40, 40, 40);
constexpr TColor kFigure = RGB(30, 30, 30);
constexpr int kTextHeight = 13;

void Clear(TCanvas& canvas) {
  canvas.Brush().SetColor(clWhite);
  canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
}

void UseFont(TCanvas& canvas, TColor color, bool bold = false) {
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(kTextHeight);
  canvas.Font().SetBold(bold);
  canvas.Font().SetColor(color);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
}

// Text whose cell's top edge is at `y` and whose left edge, centre or right edge is at `x`.
enum class Anchor { Left, Centre, Right };
void Write(TCanvas& canvas, double x, double y, const String& text, Anchor anchor = Anchor::Left) {
  // Measuring a text shapes it as drawing does: only the centred and right-aligned need it.
  const int width = anchor == Anchor::Left ? 0 : canvas.TextWidth(text);
  const double left = anchor == Anchor::Left     ? x
                      : anchor == Anchor::Centre ? x - width / 2.0
                                                 : x - width;
  canvas.TextOut(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(y)), text);
}

void Title(TCanvas& canvas, const String& text) {
  UseFont(canvas, kText, true);
  Write(canvas, 6, 4, text);
}

void Line(TCanvas& canvas, TPointF from, TPointF to, TColor color, int width) {
  canvas.Pen().SetColor(color);
  canvas.Pen().SetWidth(width);
  const TPointF points[] = {from, to};
  canvas.Polyline(points);
}

void Arrow(TCanvas& canvas, TPointF from, TPointF to, TColor color) {
  const double dx = to.X - from.X, dy = to.Y - from.Y, length = std::hypot(dx, dy);
  if (length < 1) return;
  const double ux = dx / length, uy = dy / length;
  const double head = std::min(11.0, length / 2);
  const TPointF base{to.X - ux * head, to.Y - uy * head};
  Line(canvas, from, base, color, 2);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetColor(color);
  const TPointF tip[] = {to,
                         {base.X - uy * head * 0.4, base.Y + ux * head * 0.4},
                         {base.X + uy * head * 0.4, base.Y - ux * head * 0.4}};
  canvas.Polygon(tip);
}

// The smallest of 1, 2 and 5 times a power of ten that is not below `value`.
double NiceAbove(double value) {
  if (!(value > 0) || !std::isfinite(value)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= value * (1 - 1e-9)) return step * power;
  }
  return 10 * power;
}

// A scale's or a tick's number with no more decimals than it needs.
String Plain(double value) {
  for (int decimals = 0; decimals < 6; ++decimals) {
    const double scaled = value * std::pow(10.0, decimals);
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::abs(scaled)))
      return FormatFixed(value, decimals);
  }
  return FormatFixed(value, 6);
}

double ScaleOf(const std::vector<double>& values) {
  double largest = 0;
  for (const double value : values) largest = std::max(largest, std::abs(value));
  return NiceAbove(std::max(largest, 0.1 * NiceAbove(largest)));
}

// The waveforms' plot inside its picture: room left and right for the two scales, above for the
// quantities' names and below for the time.
struct PlotArea {
  double left, top, right, bottom;
  double X(double ms, double spanMs) const { return left + (right - left) * ms / spanMs; }
  double Y(double share) const { return (top + bottom) / 2 - (bottom - top) / 2 * share; }
};

// The curve of `values` against the trace's times, up to the span's end.
std::vector<TPointF> CurveOf(const ScopeTrace& trace, const std::vector<double>& values,
                             double scale, const PlotArea& area) {
  std::vector<TPointF> points;
  points.reserve(values.size());
  for (std::size_t n = 0; n < values.size(); ++n) {
    double ms = trace.TimeMs(n), value = values[n];
    if (ms > trace.spanMs && n > 0) {
      // The last frame lies past the end: the curve stops at the end, on the line to it.
      const double before = trace.TimeMs(n - 1), share = (trace.spanMs - before) / (ms - before);
      value = values[n - 1] + (value - values[n - 1]) * share;
      ms = trace.spanMs;
    }
    points.push_back({area.X(ms, trace.spanMs), area.Y(value / scale)});
    if (ms >= trace.spanMs) break;
  }
  return points;
}

void GridLine(TCanvas& canvas, int x0, int y0, int x1, int y1, TColor color) {
  canvas.Pen().SetColor(color);
  canvas.Pen().SetWidth(1);
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

void Cursor(TCanvas& canvas, const PlotArea& area, double x, TColor color, const char* name) {
  Line(canvas, {x, area.top}, {x, area.bottom}, color, 1);
  UseFont(canvas, color, true);
  Write(canvas, x, area.top - kTextHeight - 3, name, Anchor::Centre);
}

}  // namespace

ScopeScales ScalesOf(const ScopeTrace& trace) {
  return {ScaleOf(trace.volts), ScaleOf(trace.milliamps)};
}

void DrawWaveforms(TCanvas& canvas, const ScopeTrace& trace, const ScopeScales& scales,
                   const ScopeCursors& cursors) {
  Clear(canvas);
  const PlotArea area{54, 24, canvas.Width() - 58.0, canvas.Height() - 36.0};
  const auto left = static_cast<int>(area.left), right = static_cast<int>(area.right);
  const auto top = static_cast<int>(area.top), bottom = static_cast<int>(area.bottom);
  // Eight divisions up and down, each scale named at every second.
  for (int k = -4; k <= 4; ++k) {
    const auto y = static_cast<int>(std::lround(area.Y(k / 4.0)));
    GridLine(canvas, left, y, right, y, k == 0 ? kAxis : kGrid);
    if (k % 2 != 0) continue;
    UseFont(canvas, kVoltageColor);
    Write(canvas, area.left - 6, y - kTextHeight / 2.0, Plain(scales.volts * k / 4), Anchor::Right);
    UseFont(canvas, kCurrentColor);
    Write(canvas, area.right + 6, y - kTextHeight / 2.0, Plain(scales.milliamps * k / 4));
  }
  UseFont(canvas, kVoltageColor, true);
  Write(canvas, 6, 4, "U [V]");
  UseFont(canvas, kCurrentColor, true);
  Write(canvas, canvas.Width() - 6.0, 4, "I [mA]", Anchor::Right);
  UseFont(canvas, kText);
  Write(canvas, area.right, area.bottom + 18, "t [ms]", Anchor::Right);
  if (trace.spanMs > 0) {
    const double step = NiceAbove(trace.spanMs / 8);
    for (int k = 0; k * step <= trace.spanMs * (1 + 1e-9); ++k) {
      const auto x = static_cast<int>(std::lround(area.X(k * step, trace.spanMs)));
      GridLine(canvas, x, top, x, bottom, k == 0 ? kAxis : kGrid);
      UseFont(canvas, kText);
      Write(canvas, x, area.bottom + 3, Plain(k * step), Anchor::Centre);
    }
  }
  GridLine(canvas, left, bottom, right, bottom, kAxis);
  if (trace.volts.empty()) return;
  canvas.Pen().SetWidth(2);
  canvas.Pen().SetColor(kCurrentColor);
  canvas.Polyline(CurveOf(trace, trace.milliamps, scales.milliamps, area));
  canvas.Pen().SetColor(kVoltageColor);
  canvas.Polyline(CurveOf(trace, trace.volts, scales.volts, area));
  Cursor(canvas, area, area.X(cursors.firstMs, trace.spanMs), kFirstCursorColor, "1");
  Cursor(canvas, area, area.X(cursors.secondMs, trace.spanMs), kSecondCursorColor, "2");
  if (!trace.triggered) {
    UseFont(canvas, kText);
    //: Over the waveforms: no rising zero crossing was found, so the picture runs free.
    Write(canvas, (area.left + area.right) / 2, 4, tk7::Tr("bez spouštění"), Anchor::Centre);
  }
}

void DrawVoltageAgainstCurrent(TCanvas& canvas, const ScopeTrace& trace,
                               const ScopeScales& scales) {
  Clear(canvas);
  // A square plot between the title's row and a row below for the current's scale.
  const double top = kTextHeight + 8, bottomRoom = kTextHeight + 6;
  const double half = std::min(canvas.Width() - 16.0, canvas.Height() - top - bottomRoom) / 2;
  const double cx = canvas.Width() / 2.0, cy = top + half;
  for (int k = -2; k <= 2; ++k) {
    const auto x = static_cast<int>(std::lround(cx + half * k / 2)),
               y = static_cast<int>(std::lround(cy - half * k / 2));
    const TColor color = k == 0 ? kAxis : kGrid;
    GridLine(canvas, static_cast<int>(cx - half), y, static_cast<int>(cx + half), y, color);
    GridLine(canvas, x, static_cast<int>(cy - half), x, static_cast<int>(cy + half), color);
  }
  Title(canvas, "U–I");
  UseFont(canvas, kVoltageColor);
  Write(canvas, cx + 4, 4, "↑ " + Plain(scales.volts) + " V");
  UseFont(canvas, kCurrentColor);
  Write(canvas, cx + half, cy + half + 3, Plain(scales.milliamps) + " mA →", Anchor::Right);
  if (trace.volts.empty()) return;
  std::vector<TPointF> points;
  points.reserve(trace.volts.size());
  for (std::size_t n = 0; n < trace.volts.size(); ++n) {
    points.push_back({cx + half * trace.milliamps[n] / scales.milliamps,
                      cy - half * trace.volts[n] / scales.volts});
  }
  canvas.Pen().SetColor(kFigure);
  canvas.Pen().SetWidth(2);
  canvas.Polyline(points);
}

void DrawPhasors(TCanvas& canvas, std::optional<double> phaseDeg, const String& angleText) {
  Clear(canvas);
  //: Title of the phasor diagram of the voltage and the current.
  Title(canvas, tk7::Tr("fázory"));
  if (!phaseDeg) return;
  const TPointF origin{canvas.Width() / 2.0, canvas.Height() / 2.0};
  const double radius = std::min(canvas.Width(), canvas.Height()) * 0.36;
  const double angle = *phaseDeg * kPi / 180;
  GridLine(canvas, 8, static_cast<int>(origin.Y), canvas.Width() - 8, static_cast<int>(origin.Y),
           kGrid);
  // The angle between the two, drawn from the current to the voltage.
  std::vector<TPointF> arc;
  for (int k = 0; k <= 32; ++k) {
    const double a = angle * k / 32;
    arc.push_back({origin.X + 0.3 * radius * std::cos(a), origin.Y - 0.3 * radius * std::sin(a)});
  }
  canvas.Pen().SetColor(kAxis);
  canvas.Pen().SetWidth(1);
  canvas.Polyline(arc);
  const TPointF current{origin.X + 0.8 * radius, origin.Y};
  const TPointF voltage{origin.X + radius * std::cos(angle), origin.Y - radius * std::sin(angle)};
  Arrow(canvas, origin, current, kCurrentColor);
  Arrow(canvas, origin, voltage, kVoltageColor);
  // The current's name beside the middle of its arrow, on the side away from the voltage's, so
  // that at small angles it stays clear of the voltage's arrow and head.
  UseFont(canvas, kCurrentColor, true);
  Write(canvas, origin.X + 0.55 * radius,
        *phaseDeg >= 0 ? current.Y + 3 : current.Y - kTextHeight - 3, "I", Anchor::Centre);
  UseFont(canvas, kVoltageColor, true);
  Write(canvas, origin.X + 1.14 * radius * std::cos(angle),
        origin.Y - 1.14 * radius * std::sin(angle) - kTextHeight / 2.0, "U", Anchor::Centre);
  UseFont(canvas, kText);
  Write(canvas, 6, canvas.Height() - kTextHeight - 4.0, angleText);
}

void DrawImpedanceTriangle(TCanvas& canvas, const std::optional<ImpedanceSides>& sides) {
  Clear(canvas);
  //: Title of the picture of R, X and |Z| as the sides of a right triangle.
  Title(canvas, tk7::Tr("impedanční trojúhelník"));
  if (!sides) return;
  const double r = sides->resistanceOhm, x = sides->reactanceOhm;
  // Room for the names: below the title, the R side's above or under it, the X side's and the
  // |Z| side's beside them.
  UseFont(canvas, kText);
  const double labelRoom =
      std::max(canvas.TextWidth(sides->reactanceText), canvas.TextWidth(sides->impedanceText)) +
      12.0;
  const double roomLeft = 16, roomRight = canvas.Width() - labelRoom;
  const double roomTop = 2 * kTextHeight + 16.0, roomBottom = canvas.Height() - kTextHeight - 10.0;
  const double width = std::abs(r), height = std::abs(x);
  if (width == 0 && height == 0) return;
  constexpr double kNoLimit = std::numeric_limits<double>::infinity();
  const double scale = std::min(width > 0 ? (roomRight - roomLeft) / width : kNoLimit,
                                height > 0 ? (roomBottom - roomTop) / height : kNoLimit);
  // The corner where R starts: left, and at the bottom when X goes up, at the top when it goes
  // down; the triangle centred in its room.
  const double startX =
      roomLeft + ((roomRight - roomLeft) - width * scale) / 2 + (r < 0 ? width * scale : 0);
  const double middle = (roomTop + roomBottom) / 2;
  const double startY = middle + (x >= 0 ? 1 : -1) * height * scale / 2;
  const TPointF start{startX, startY}, end{startX + r * scale, startY};
  const TPointF corner{end.X, startY - x * scale};
  Line(canvas, start, end, RGB(70, 70, 70), 3);
  Line(canvas, end, corner, RGB(0, 120, 140), 3);
  Line(canvas, start, corner, RGB(150, 70, 0), 3);
  UseFont(canvas, RGB(70, 70, 70));
  Write(canvas, (start.X + end.X) / 2, startY + (x >= 0 ? 4 : -kTextHeight - 4.0),
        sides->resistanceText, Anchor::Centre);
  UseFont(canvas, RGB(0, 120, 140));
  Write(canvas, end.X + 8, (end.Y + corner.Y) / 2 - kTextHeight / 2.0, sides->reactanceText);
  UseFont(canvas, RGB(150, 70, 0));
  const double towardsCorner = x >= 0 ? -kTextHeight - 6.0 : 6.0;
  Write(canvas, (start.X + corner.X) / 2 - 8, (start.Y + corner.Y) / 2 + towardsCorner,
        sides->impedanceText, Anchor::Right);
}
