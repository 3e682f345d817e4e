/*
 * Works out the numbers behind a results plot: axis ends, labelled ticks and marker-label
 * positions. LinearScale widens a narrow span and hands it to SteppedScale. LogScale rounds the
 * ends to two significant digits and lays 1-2-5 ticks, falling back to SteppedScale when fewer
 * than three fit. ImpedanceScale chooses between the two, and PlaceLabel scores candidate boxes
 * with Crosses and Overlap.
 */
#include "render/PlotScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Rounding slack for values that are meant to sit exactly on a step.
constexpr double kSlack = 1e-9;

// A tick's text: the value with no more digits than the step between ticks needs.
std::string Label(double value, int decimals) {
  if (std::abs(value) < kSlack) value = 0;  // no "-0"
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Step 0.2 gives floor(-0.699) = -1, so one decimal; step 5 gives none. The slack keeps a step of
// 0.1, whose logarithm may come out just under -1, at one decimal rather than two.
int DecimalsOf(double step) {
  return std::max(0, -static_cast<int>(std::floor(std::log10(step) + kSlack)));
}

// The 1-2-5 step nearest above `raw`.
double NiceStep(double raw) {
  // A raw 0.34 has magnitude 0.1 and fraction 3.4, which rounds up to 5, giving 0.5; a raw 7 goes
  // up to 10.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  for (const double nice : {1.0, 2.0, 5.0})
    if (fraction <= nice + kSlack) return nice * magnitude;
  return 10 * magnitude;
}

// Ends at multiples of a 1-2-5 step giving about five ticks, and those ticks.
AxisScale SteppedScale(double low, double high) {
  // For low 0.3 and high 2, the raw step 0.34 becomes 0.5, so first is 0 and last is 4. The axis
  // runs 0 to 2 with ticks 0, 0.5 … 2 at one decimal.
  const double step = NiceStep((high - low) / 5);
  const double first = std::floor(low / step + kSlack);
  const double last = std::ceil(high / step - kSlack);
  AxisScale scale{
      .minimum = first * step, .maximum = last * step, .logarithmic = false, .ticks = {}};
  const int decimals = DecimalsOf(step);
  for (double k = first; k <= last + kSlack; ++k)
    scale.ticks.push_back({k * step, Label(k * step, decimals)});
  return scale;
}

// `value` rounded down (or up) to two significant digits: 1019 -> 1000 (1100).
double TwoDigits(double value, bool up) {
  // The slack stops a value such as 100, whose logarithm may fall just below 2, from being cut to
  // three digits.
  const double magnitude = std::pow(10.0, std::floor(std::log10(value) + kSlack) - 1);
  const double digits =
      up ? std::ceil(value / magnitude - kSlack) : std::floor(value / magnitude + kSlack);
  return digits * magnitude;
}

std::string LogLabel(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Whether a box crosses the segment from `a` to `b` (Liang-Barsky clipping).
bool Crosses(const PlotRect& box, PlotPoint a, PlotPoint b) {
  // The segment is a + t·(b − a) for t in [0, 1]. Each edge narrows that interval, and a segment
  // parallel to an edge lies wholly outside when q < 0.
  double enter = 0, leave = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<std::pair<double, double>, 4> edges{
      {{-dx, a.x - box.left}, {dx, box.right - a.x}, {-dy, a.y - box.top}, {dy, box.bottom - a.y}}};
  for (const auto& [p, q] : edges) {
    if (p == 0) {
      if (q < 0) return false;
      continue;
    }
    const double t = q / p;
    if (p < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
    if (enter > leave) return false;
  }
  return true;
}

bool Overlap(const PlotRect& a, const PlotRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

AxisScale LogScale(double low, double high) {
  // A low that is not positive becomes a tenth of high, or 1. A high not above low is set to low.
  if (!(low > 0)) low = high > 0 ? high / 10 : 1;
  if (!(high > low)) high = low;
  const double decades = std::log10(high / low);
  AxisScale scale{.minimum = TwoDigits(low, false),
                  .maximum = TwoDigits(high, true),
                  .logarithmic = true,
                  .ticks = {}};
  const std::vector<double> mantissas =
      decades > 3 ? std::vector<double>{1} : std::vector<double>{1, 2, 5};
  // Low 0.034 and high 2 span 1.77 decades, so 1-2-5 ticks apply. Counting from the 0.01 decade,
  // they are 0.05, 0.1, 0.2, 0.5, 1 and 2.
  for (double decade = std::pow(10.0, std::floor(std::log10(scale.minimum) + kSlack));
       decade <= scale.maximum * (1 + kSlack); decade *= 10)
    for (const double m : mantissas) {
      const double value = m * decade;
      if (value >= scale.minimum * (1 - kSlack) && value <= scale.maximum * (1 + kSlack))
        scale.ticks.push_back({value, LogLabel(value)});
    }
  // For 3 to 4 no 1-2-5 value falls in range. A flat span is stretched to 1.5 times low so the
  // step is not zero. A minimum at or below zero cannot stand on a log axis, so low replaces it
  // and ticks under it are dropped.
  if (scale.ticks.size() < 3) {  // too short a span for 1-2-5: round steps, on the log axis
    AxisScale stepped = SteppedScale(low, high == low ? low * 1.5 : high);
    if (stepped.minimum <= 0) stepped.minimum = low;
    std::erase_if(stepped.ticks,
                  [&](const AxisTick& tick) { return tick.value < stepped.minimum; });
    stepped.logarithmic = true;
    return stepped;
  }
  // An end far from every tick is labelled too, so the reader sees where the data stop.
  for (const double end : {scale.minimum, scale.maximum}) {
    const bool near = std::any_of(scale.ticks.begin(), scale.ticks.end(), [&](const AxisTick& t) {
      return std::abs(std::log10(t.value / end)) < 0.15;
    });
    if (!near) scale.ticks.push_back({end, LogLabel(end)});
  }
  // The ends are appended after the decade ticks, so the list needs sorting.
  std::sort(scale.ticks.begin(), scale.ticks.end(),
            [](const AxisTick& a, const AxisTick& b) { return a.value < b.value; });
  return scale;
}

AxisScale LinearScale(double low, double high, double leastSpan) {
  // For flat data at 50 with no least span, the span becomes 5, giving 47.5 to 52.5, which
  // SteppedScale rounds out to 47 to 53.
  if (high < low) std::swap(low, high);
  const double middle = (low + high) / 2;
  if (leastSpan <= 0 && high == low) leastSpan = std::max(std::abs(middle) / 10, 1.0);
  if (high - low < leastSpan) {
    low = middle - leastSpan / 2;
    high = middle + leastSpan / 2;
  }
  return SteppedScale(low, high);
}

double LeastSpan(double low, double high, double floor) {
  // For 2 to 3 with floor 0.1, the result is max(0.1, 0.3) = 0.3.
  return std::max(floor, std::max(std::abs(low), std::abs(high)) / 10);
}

AxisScale ImpedanceScale(double low, double high) {
  if (low > 0 && high >= 10 * low) return LogScale(low, high);
  return LinearScale(low, high, LeastSpan(low, high, 0.1));
}

PlotPoint PlaceLabel(PlotPoint dot, double width, double height, const PlotRect& plot,
                     const std::vector<std::vector<PlotPoint>>& curves,
                     const std::vector<PlotRect>& taken) {
  constexpr double kGap = 6;
  const std::array<PlotPoint, 8> places{{
      {dot.x + kGap, dot.y - kGap - height},           // above right
      {dot.x - kGap - width, dot.y - kGap - height},   // above left
      {dot.x + kGap, dot.y + kGap},                    // below right
      {dot.x - kGap - width, dot.y + kGap},            // below left
      {dot.x - width / 2, dot.y - kGap - height},      // above
      {dot.x - width / 2, dot.y + kGap},               // below
      {dot.x + 2 * kGap, dot.y - height / 2},          // right
      {dot.x - 2 * kGap - width, dot.y - height / 2},  // left
  }};
  PlotPoint best = places[0];
  int bestCost = std::numeric_limits<int>::max();
  for (const PlotPoint& place : places) {
    const PlotRect box{place.x, place.y, place.x + width, place.y + height};
    // Leaving the plot costs 1000, each overlap with a taken box costs 100 and each crossed curve
    // segment costs 1. Only a strictly lower cost replaces the best, so ties keep the earlier
    // place.
    int cost = 0;
    if (box.left < plot.left || box.right > plot.right || box.top < plot.top ||
        box.bottom > plot.bottom)
      cost += 1000;
    for (const PlotRect& other : taken)
      if (Overlap(box, other)) cost += 100;
    for (const auto& curve : curves)
      for (std::size_t i = 1; i < curve.size(); ++i)
        if (Crosses(box, curve[i - 1], curve[i])) ++cost;
    if (cost < bestCost) {
      bestCost = cost;
      best = place;
    }
  }
  return best;
}
