// A chart of x-y line series: one bottom axis and any number of value axes on either side, each
// linear or logarithmic, ranged from the visible data unless given a range and ticks; markers
// with a label the program may move; a legend and a title above the plot; a read-out of the data
// point under the mouse; pictures in PNG or SVG.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vcl/Controls.h"

class TChart;

struct TChartPoint {
  double X, Y;
};

enum class TAxisSide { asBottom, asLeft, asRight };
enum class TLineStyle { lsSolid, lsDash, lsDot, lsDashDot };

// A labelled tick of an axis: a grid line across the plot and its text beside the axis.
struct TChartTick {
  double Value;
  String Label;
};

// An entry of the chart's legend: a short stretch of line in `Style` and `Color`, and its text.
struct TChartLegendItem {
  String Text;
  TColor Color;
  TLineStyle Style;
};

class TChartAxis {
 public:
  TChartAxis(TChart* chart, TAxisSide side, bool logarithmic);
  ~TChartAxis();
  TChartAxis(const TChartAxis&) = delete;
  TChartAxis& operator=(const TChartAxis&) = delete;

  TAxisSide Side() const { return side_; }
  bool Logarithmic() const { return logarithmic_; }
  String Title() const;
  void SetTitle(const String& title);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Grid lines across the plot at the labelled ticks (shown unless hidden).
  void SetGridVisible(bool visible);
  // A fixed range, logarithmic or linear, labelled at `ticks` only (values within the range).
  void SetTicks(double minimum, double maximum, bool logarithmic,
                const std::vector<TChartTick>& ticks);
  // (The default.) The range of the visible series' data on this axis, widened to whole decades
  // on a logarithmic axis and to round numbers on a linear one.
  void SetAutomatic();
  bool Automatic() const { return automatic_; }
  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  // Where a value lies on the axis' scale: its logarithm on a logarithmic axis.
  double ScaleOf(double value) const;

  struct Impl;  // framework use only
  Impl& Qt() const { return *impl_; }

 private:
  friend class TChart;
  // To the data's lowest and highest value; none: the range an axis without data has.
  void FitTo(std::optional<std::pair<double, double>> extent);
  void ApplyRange(double minimum, double maximum);
  void ApplyTicks(const std::vector<TChartTick>& ticks);
  void ApplyVisibility();

  TChart* chart_;
  TAxisSide side_;
  bool logarithmic_;
  bool visible_ = true;
  bool automatic_ = true;
  bool labelled_ = false;  // the ticks are ours, not the axis' own
  double minimum_ = 0, maximum_ = 1;
  std::unique_ptr<Impl> impl_;
};

class TChartSeries {
 public:
  TChartSeries(TChart* chart, TChartAxis* vertical);
  ~TChartSeries();
  TChartSeries(const TChartSeries&) = delete;
  TChartSeries& operator=(const TChartSeries&) = delete;

  TChartAxis* VertAxis() const { return vertical_; }
  // Replaces the data in one step, which is what a redraw of many points wants. A point whose Y
  // is NaN is a break: the line stops before it and starts again after it.
  void SetPoints(std::vector<TChartPoint> points);
  void AddXY(double x, double y);
  void Clear();
  int Count() const { return static_cast<int>(points_.size()); }
  const TChartPoint& Point(int index) const { return points_.at(index); }
  const std::vector<TChartPoint>& Points() const { return points_; }

  String Title() const;
  void SetTitle(const String& title);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TLineStyle LineStyle() const { return style_; }
  void SetLineStyle(TLineStyle style);
  int LineWidth() const { return width_; }
  void SetLineWidth(int pixels);
  void SetPointsShown(bool shown);  // a dot on every data point
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  struct Impl;  // framework use only
  Impl& Qt() const { return *impl_; }

 private:
  friend class TChart;
  void ApplyPen();
  void SendPoints();  // those a logarithmic axis can show (positive), in order

  TChart* chart_;
  TChartAxis* vertical_;
  std::vector<TChartPoint> points_;
  std::vector<int> shown_;  // index into points_ of each point the chart draws
  // The lowest and highest x and y of the points drawn, kept so that fitting an axis to a hundred
  // series does not walk their points again each time one of them changes.
  std::optional<std::pair<double, double>> xExtent_, yExtent_;
  TColor color_ = clBlack;
  TLineStyle style_ = TLineStyle::lsSolid;
  int width_ = 2;
  bool visible_ = true;
  bool unsent_ = false;  // hidden since its points changed: the chart has older ones
  bool pointsShown_ = false;
  std::unique_ptr<Impl> impl_;
};

class TChart : public TWinControl {
 public:
  explicit TChart(TComponent* AOwner);
  ~TChart() override;

  // The bottom axis exists from the start, linear; AddAxis(asBottom, ...) replaces it.
  TChartAxis* BottomAxis() const { return bottom_.get(); }
  TChartAxis* AddAxis(TAxisSide side, const String& title, bool logarithmic);
  TChartSeries* AddSeries(TChartAxis* vertical, const String& title, TColor color);
  void DeleteSeries(TChartSeries* series);
  void ClearSeries();
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  TChartSeries* Series(int index) const { return series_.at(index).get(); }

  // A dot at (x, y) on the bottom axis and `vertical`, with `label` above and right of it until
  // MoveMarkerLabel puts it elsewhere.
  void AddMarker(TChartAxis* vertical, double x, double y, const String& label, TColor color);
  void ClearMarkers();
  int MarkerCount() const { return static_cast<int>(markers_.size()); }
  // The marker's dot and its label's box in the chart's pixels.
  TChartPoint MarkerDot(int index) const;
  TRect MarkerLabelRect(int index) const;
  // Puts the marker's label with its top-left corner `dx`, `dy` pixels from the dot.
  void MoveMarkerLabel(int index, double dx, double dy);
  // The rectangle the data are drawn in, in the chart's pixels.
  TRect PlotRect() const;

  // A title above the plot (none when empty).
  String Title() const;
  void SetTitle(const String& title);
  // The legend, in rows above the plot; none when empty.
  void SetLegend(const std::vector<TChartLegendItem>& items);
  const std::vector<TChartLegendItem>& Legend() const { return legend_; }

  // Where a value lands in the chart's own pixels (top-left of the control is 0, 0).
  TChartPoint PixelOf(const TChartAxis* vertical, double x, double y) const;

  // Called when the mouse comes within a few pixels of a data point of a visible series (the
  // nearest one), and with a null series when it leaves them.
  std::function<void(TChartSeries* series, int index)> OnHover;
  // As the user's mouse moving to (x, y) in the chart's pixels.
  void MouseMove(int x, int y);

  // The chart as it is drawn now, at its size: the bytes of a PNG or an SVG file, for the program
  // to write where the user asks.
  String PngBytes() const;
  String SvgBytes() const;

  struct Impl;  // framework use only
  Impl& Qt() const { return *impl_; }

 protected:
  void ApplyColor() override;  // the chart's background, a plain fill

 private:
  friend class TChartAxis;
  friend class TChartSeries;
  void FitAxis(TChartAxis* axis);
  void DataChanged(TChartAxis* vertical);
  void LayOut() const;
  TChartPoint Map(const TChartAxis* vertical, double x, double y) const;
  TChartPoint InChart(const TChartAxis* vertical, double x, double y) const;
  void ScaleChanged(TChartAxis* axis);

  std::unique_ptr<Impl> impl_;
  std::unique_ptr<TChartAxis> bottom_;
  std::vector<std::unique_ptr<TChartAxis>> axes_;
  std::vector<std::unique_ptr<TChartSeries>> series_;
  struct Marker;
  std::vector<std::unique_ptr<Marker>> markers_;
  std::vector<TChartLegendItem> legend_;
  void PlaceDecorations() const;  // the legend and the markers' labels, after a layout change
  TChartSeries* hovered_ = nullptr;
  int hoveredIndex_ = -1;
};
