// The arithmetic of a results plot that reads at a glance: axis ranges that hug the data with
// round ends, labelled ticks a reader can interpolate between (1-2-5 on a logarithmic axis), a
// least span so a steady value is drawn as a steady line, and a place for a marker's label away
// from the curves. Pure functions of numbers and pixels, no drawing.
#pragma once

#include <string>
#include <vector>

struct AxisTick {
  double value;
  std::string label;
};

struct AxisScale {
  double minimum = 0, maximum = 1;
  bool logarithmic = false;
  std::vector<AxisTick> ticks;  // ascending, all within [minimum, maximum]
};

// A logarithmic axis over positive values from `low` to `high`: its ends are the data's ends
// rounded outward to two significant digits, labelled at the 1-2-5 values within (1, 2, 5, 10,
// 20...; whole decades over more than three) and at an end far from them; a span too short for
// three such ticks gets round linear steps instead.
AxisScale LogScale(double low, double high);

// A linear axis from `low` to `high`, widened about its middle to at least `leastSpan`, with
// ends and about five ticks at multiples of a 1-2-5 step.
AxisScale LinearScale(double low, double high, double leastSpan);

// How much a steady quantity may vary before the plot shows the change: a tenth of its size,
// and at least `floor`. A reading that stays within it draws a flat line in the middle.
double LeastSpan(double low, double high, double floor);

// |Z| over the data: logarithmic when it spans a decade or more, linear below.
AxisScale ImpedanceScale(double low, double high);

// A pixel rectangle and a polyline in the same pixels.
struct PlotRect {
  double left, top, right, bottom;
};
struct PlotPoint {
  double x, y;
};

// Where a marker's label of `width` x `height` pixels goes beside the marker's dot at `dot`: the
// top-left corner of the first of eight places around the dot whose box crosses the fewest
// curve segments and stays inside `plot`, preferring above-right.
PlotPoint PlaceLabel(PlotPoint dot, double width, double height, const PlotRect& plot,
                     const std::vector<std::vector<PlotPoint>>& curves,
                     const std::vector<PlotRect>& taken);
