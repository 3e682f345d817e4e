// The chart over Qt Charts: one QChartView with its QChart. An axis is a QValueAxis over its
// scale (the logarithm of the values on a logarithmic axis, so ticks can be anywhere), shown with
// its own labels, or hidden behind a QCategoryAxis that draws labelled ticks where the program
// puts them. A series is a QLineSeries, a marker a one-point QScatterSeries with a text item of
// its own as its label, the legend an item drawn above the plot.
#include "vcl/Chart.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "vcl/Bridge.h"

namespace {

// Within this many pixels of a data point the mouse reads it out.
constexpr double kHoverRadius = 8;

class ChartView : public QChartView {
 public:
  ChartView(TChart* owner, QChart* chart) : QChartView(chart), owner_(owner) {
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    QChartView::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    vcl::Guarded(owner_, [&] { owner_->MouseMove(at.x(), at.y()); });
  }
  void leaveEvent(QEvent* event) override {
    QChartView::leaveEvent(event);
    vcl::Guarded(owner_, [&] { owner_->MouseMove(-1, -1); });
  }

 private:
  TChart* owner_;
};

Qt::Alignment AlignmentOf(TAxisSide side) {
  switch (side) {
    case TAxisSide::asLeft:
      return Qt::AlignLeft;
    case TAxisSide::asRight:
      return Qt::AlignRight;
    case TAxisSide::asBottom:
      break;
  }
  return Qt::AlignBottom;
}

Qt::PenStyle PenStyleOf(TLineStyle style) {
  switch (style) {
    case TLineStyle::lsDash:
      return Qt::DashLine;
    case TLineStyle::lsDot:
      return Qt::DotLine;
    case TLineStyle::lsDashDot:
      return Qt::DashDotLine;
    case TLineStyle::lsSolid:
      break;
  }
  return Qt::SolidLine;
}

// Gap between a marker's dot and its label until the program places the label.
constexpr double kLabelGap = 6;
// The legend's line samples and the gaps between its entries and rows.
constexpr int kSampleLength = 28, kEntryGap = 14, kRowGap = 2;

// The legend: its entries in rows as wide as the chart allows, drawn in the chart's scene.
class LegendItem : public QGraphicsItem {
 public:
  explicit LegendItem(QGraphicsItem* parent) : QGraphicsItem(parent) {}
  void SetItems(const std::vector<TChartLegendItem>& items, const QFont& font) {
    prepareGeometryChange();
    items_ = items;
    font_ = font;
  }
  // Lays the entries out in rows no wider than `width`; returns the height they take.
  int Arrange(double width) {
    prepareGeometryChange();
    places_.clear();
    const QFontMetrics metrics(font_);
    const int rowHeight = metrics.height() + kRowGap;
    double x = 0, y = 0, widest = 0;
    for (const TChartLegendItem& item : items_) {
      const double entry = kSampleLength + 4 + metrics.horizontalAdvance(vcl::ToQString(item.Text));
      if (x > 0 && x + entry > width) {
        x = 0;
        y += rowHeight;
      }
      places_.push_back(QPointF(x, y));
      x += entry + kEntryGap;
      widest = std::max(widest, x);
    }
    size_ = items_.empty() ? QSizeF() : QSizeF(widest, y + rowHeight);
    return static_cast<int>(size_.height());
  }
  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), size_); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QFontMetrics metrics(font_);
    painter->setFont(font_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const QPointF at = places_[i];
      const double middle = at.y() + metrics.height() / 2.0;
      painter->setPen(QPen(vcl::ToQColor(items_[i].Color), 2, PenStyleOf(items_[i].Style)));
      painter->drawLine(QPointF(at.x(), middle), QPointF(at.x() + kSampleLength, middle));
      painter->setPen(Qt::black);
      painter->drawText(QPointF(at.x() + kSampleLength + 4, at.y() + metrics.ascent()),
                        vcl::ToQString(items_[i].Text));
    }
  }

 private:
  std::vector<TChartLegendItem> items_;
  std::vector<QPointF> places_;
  QFont font_;
  QSizeF size_;
};

}  // namespace

struct TChartAxis::Impl {
  QValueAxis* axis;       // the scale the series are drawn on; owned by the chart
  QCategoryAxis* labels;  // the program's ticks, shown in its place when given; owned alike
};

struct TChartSeries::Impl {
  QLineSeries* series;                      // the points up to the first break; owned by the chart
  std::vector<QLineSeries*> continuations;  // each stretch after a break, drawn alike
  std::vector<QLineSeries*> All() const {
    std::vector<QLineSeries*> all{series};
    all.insert(all.end(), continuations.begin(), continuations.end());
    return all;
  }
};

struct TChart::Impl {
  QChart* chart;
  ChartView* view;
  LegendItem* legend;  // owned by the chart
};

struct TChart::Marker {
  QScatterSeries* series;          // owned by the chart
  QGraphicsSimpleTextItem* label;  // owned by the chart
  TChartAxis* vertical;
  double x, y;
  QPointF offset;  // of the label's top-left corner from the dot
};

// ------------------------------------------------------------------------- axis

namespace {

// One more line on the chart, on the bottom axis and `vertical`.
QLineSeries* AddLine(TChart* chart, TChartAxis* vertical) {
  auto* line = new QLineSeries;
  chart->Qt().chart->addSeries(line);
  line->attachAxis(chart->BottomAxis()->Qt().axis);
  line->attachAxis(vertical->Qt().axis);
  return line;
}

}  // namespace

TChartAxis::TChartAxis(TChart* chart, TAxisSide side, bool logarithmic)
    : chart_(chart),
      side_(side),
      logarithmic_(logarithmic),
      impl_(std::make_unique<Impl>(Impl{new QValueAxis, new QCategoryAxis})) {
  impl_->labels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (QAbstractAxis* axis :
       {static_cast<QAbstractAxis*>(impl_->axis), static_cast<QAbstractAxis*>(impl_->labels)}) {
    axis->setLinePenColor(QColor(96, 96, 96));  // the plot's edges stand out from the grid
    chart_->Qt().chart->addAxis(axis, AlignmentOf(side));
  }
  FitTo({});
}

TChartAxis::~TChartAxis() {
  for (QAbstractAxis* axis :
       {static_cast<QAbstractAxis*>(impl_->axis), static_cast<QAbstractAxis*>(impl_->labels)}) {
    chart_->Qt().chart->removeAxis(axis);
    delete axis;
  }
}

String TChartAxis::Title() const {
  return vcl::FromQString(impl_->axis->titleText());
}

void TChartAxis::SetTitle(const String& title) {
  impl_->axis->setTitleText(vcl::ToQString(title));
  impl_->labels->setTitleText(vcl::ToQString(title));
}

void TChartAxis::SetVisible(bool visible) {
  visible_ = visible;
  ApplyVisibility();
}

void TChartAxis::ApplyVisibility() {
  impl_->axis->setVisible(visible_ && !labelled_);
  impl_->labels->setVisible(visible_ && labelled_);
}

void TChartAxis::SetGridVisible(bool visible) {
  impl_->axis->setGridLineVisible(visible);
  impl_->labels->setGridLineVisible(visible);
}

double TChartAxis::ScaleOf(double value) const {
  return logarithmic_ ? std::log10(value) : value;
}

void TChartAxis::SetTicks(double minimum, double maximum, bool logarithmic,
                          const std::vector<TChartTick>& ticks) {
  automatic_ = false;
  if (logarithmic != logarithmic_) {
    logarithmic_ = logarithmic;
    chart_->ScaleChanged(this);
  }
  ApplyRange(minimum, maximum);
  ApplyTicks(ticks);
}

void TChartAxis::SetAutomatic() {
  automatic_ = true;
  chart_->FitAxis(this);
}

void TChartAxis::ApplyRange(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  impl_->axis->setRange(ScaleOf(minimum), ScaleOf(maximum));
  impl_->labels->setRange(ScaleOf(minimum), ScaleOf(maximum));
  chart_->PlaceDecorations();
}

// Our ticks in place of the axis' own; none given: the axis' own (on a linear axis).
void TChartAxis::ApplyTicks(const std::vector<TChartTick>& ticks) {
  QCategoryAxis* labels = impl_->labels;
  for (const QString& label : labels->categoriesLabels()) labels->remove(label);
  labels->setStartValue(ScaleOf(minimum_));
  for (const TChartTick& tick : ticks)
    labels->append(vcl::ToQString(tick.Label), ScaleOf(tick.Value));
  labelled_ = !ticks.empty() || logarithmic_;
  ApplyVisibility();
}

void TChartAxis::FitTo(std::optional<std::pair<double, double>> extent) {
  if (logarithmic_) {
    // Whole decades around the data, labelled; one decade from 1 without any.
    const double first = extent ? std::floor(std::log10(extent->first)) : 0;
    double last = extent ? std::ceil(std::log10(extent->second)) : 1;
    if (last <= first) last = first + 1;
    ApplyRange(std::pow(10.0, first), std::pow(10.0, last));
    std::vector<TChartTick> decades;
    for (double decade = first; decade <= last; ++decade)
      decades.push_back({std::pow(10.0, decade),
                         vcl::FromQString(QString::number(std::pow(10.0, decade), 'g', 6))});
    ApplyTicks(decades);
    return;
  }
  double minimum = extent ? extent->first : 0;
  double maximum = extent ? extent->second : 1;
  if (maximum <= minimum) {
    const double half = minimum == 0 ? 1 : std::abs(minimum) / 10;
    minimum -= half;
    maximum += half;
  }
  impl_->axis->setRange(minimum, maximum);
  impl_->axis->applyNiceNumbers();
  ApplyRange(impl_->axis->min(), impl_->axis->max());
  ApplyTicks({});
}

// ------------------------------------------------------------------------- series

TChartSeries::TChartSeries(TChart* chart, TChartAxis* vertical)
    : chart_(chart), vertical_(vertical), impl_(std::make_unique<Impl>()) {
  impl_->series = AddLine(chart_, vertical_);
  ApplyPen();
}

TChartSeries::~TChartSeries() {
  for (QLineSeries* line : impl_->All()) {
    chart_->Qt().chart->removeSeries(line);
    delete line;
  }
}

void TChartSeries::SetPoints(std::vector<TChartPoint> points) {
  points_ = std::move(points);
  SendPoints();
}

void TChartSeries::AddXY(double x, double y) {
  points_.push_back({x, y});
  SendPoints();
}

void TChartSeries::Clear() {
  SetPoints({});
}

void TChartSeries::SendPoints() {
  const bool logX = chart_->BottomAxis()->Logarithmic();
  const bool logY = vertical_->Logarithmic();
  std::vector<QList<QPointF>> stretches(1);
  shown_.clear();
  xExtent_.reset();
  yExtent_.reset();
  const auto widen = [](std::optional<std::pair<double, double>>& extent, double value) {
    extent = extent ? std::pair(std::min(extent->first, value), std::max(extent->second, value))
                    : std::pair(value, value);
  };
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const TChartPoint& p = points_[i];
    if (std::isnan(p.Y)) {
      if (!stretches.back().isEmpty()) stretches.emplace_back();
      continue;
    }
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || (logX && p.X <= 0) || (logY && p.Y <= 0))
      continue;
    stretches.back().append(QPointF(chart_->BottomAxis()->ScaleOf(p.X), vertical_->ScaleOf(p.Y)));
    shown_.push_back(static_cast<int>(i));
    widen(xExtent_, p.X);
    widen(yExtent_, p.Y);
  }
  if (stretches.size() > 1 && stretches.back().isEmpty()) stretches.pop_back();
  // A hidden series' points reach the chart when it is shown: most of a hundred runs' voltages
  // and currents are never looked at.
  unsent_ = !visible_;
  if (unsent_) return chart_->DataChanged(vertical_);
  std::vector<QLineSeries*>& more = impl_->continuations;
  while (more.size() + 1 < stretches.size()) {
    more.push_back(AddLine(chart_, vertical_));
    more.back()->setVisible(visible_);
  }
  while (more.size() + 1 > stretches.size()) {
    chart_->Qt().chart->removeSeries(more.back());
    delete more.back();
    more.pop_back();
  }
  ApplyPen();
  const auto lines = impl_->All();
  for (std::size_t k = 0; k < lines.size(); ++k) lines[k]->replace(stretches[k]);
  chart_->DataChanged(vertical_);
}

String TChartSeries::Title() const {
  return vcl::FromQString(impl_->series->name());
}

void TChartSeries::SetTitle(const String& title) {
  impl_->series->setName(vcl::ToQString(title));
}

void TChartSeries::SetColor(TColor color) {
  color_ = color;
  ApplyPen();
}

void TChartSeries::SetLineStyle(TLineStyle style) {
  style_ = style;
  ApplyPen();
}

void TChartSeries::SetLineWidth(int pixels) {
  width_ = std::max(1, pixels);
  ApplyPen();
}

void TChartSeries::ApplyPen() {
  const QPen pen(vcl::ToQColor(color_), width_, PenStyleOf(style_));
  for (QLineSeries* line : impl_->All()) {
    line->setPen(pen);
    line->setPointsVisible(pointsShown_);
  }
}

void TChartSeries::SetPointsShown(bool shown) {
  pointsShown_ = shown;
  ApplyPen();
}

void TChartSeries::SetVisible(bool visible) {
  visible_ = visible;
  for (QLineSeries* line : impl_->All()) line->setVisible(visible);
  if (visible && unsent_) return SendPoints();
  chart_->DataChanged(vertical_);
}

// ------------------------------------------------------------------------- chart

TChart::TChart(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
  impl_->chart = new QChart;
  impl_->chart->legend()->hide();
  // A plain fill: the theme's gradient costs a third of a redraw and says nothing.
  impl_->chart->setBackgroundRoundness(0);
  impl_->chart->setBackgroundPen(Qt::NoPen);
  impl_->legend = new LegendItem(impl_->chart);
  QObject::connect(impl_->chart, &QChart::plotAreaChanged, [this] { PlaceDecorations(); });
  impl_->view = new ChartView(this, impl_->chart);  // owns the chart
  AttachWidget(impl_->view);
  SetColor(clWhite);
  bottom_ = std::make_unique<TChartAxis>(this, TAxisSide::asBottom, false);
}

TChart::~TChart() {
  // Markers and series first: they are attached to the axes.
  QObject::disconnect(impl_->chart, &QChart::plotAreaChanged, nullptr, nullptr);
  markers_.clear();
  series_.clear();
  axes_.clear();
  bottom_.reset();
}

TChartAxis* TChart::AddAxis(TAxisSide side, const String& title, bool logarithmic) {
  auto axis = std::make_unique<TChartAxis>(this, side, logarithmic);
  axis->SetTitle(title);
  TChartAxis* raw = axis.get();
  if (side != TAxisSide::asBottom) {
    axes_.push_back(std::move(axis));
    return raw;
  }
  for (const auto& series : series_)
    for (QLineSeries* line : series->Qt().All()) {
      line->detachAxis(bottom_->Qt().axis);
      line->attachAxis(raw->Qt().axis);
    }
  bottom_ = std::move(axis);
  ScaleChanged(raw);
  FitAxis(raw);
  return raw;
}

// A logarithmic axis turned linear or back: everything drawn on it is placed anew.
void TChart::ScaleChanged(TChartAxis* axis) {
  for (const auto& series : series_)
    if (axis == bottom_.get() || series->VertAxis() == axis) series->SendPoints();
  for (const auto& marker : markers_)
    marker->series->replace(0, bottom_->ScaleOf(marker->x), marker->vertical->ScaleOf(marker->y));
}

TChartSeries* TChart::AddSeries(TChartAxis* vertical, const String& title, TColor color) {
  series_.push_back(std::make_unique<TChartSeries>(this, vertical));
  TChartSeries* series = series_.back().get();
  series->SetTitle(title);
  series->SetColor(color);
  return series;
}

void TChart::DeleteSeries(TChartSeries* series) {
  const auto found = std::find_if(series_.begin(), series_.end(),
                                  [series](const auto& owned) { return owned.get() == series; });
  if (found == series_.end()) return;
  TChartAxis* vertical = series->VertAxis();
  if (hovered_ == series) hovered_ = nullptr;
  series_.erase(found);
  DataChanged(vertical);
}

void TChart::ClearSeries() {
  hovered_ = nullptr;
  series_.clear();
  FitAxis(bottom_.get());
  for (const auto& axis : axes_) FitAxis(axis.get());
}

void TChart::AddMarker(TChartAxis* vertical, double x, double y, const String& label,
                       TColor color) {
  auto marker = std::make_unique<Marker>();
  marker->series = new QScatterSeries;
  marker->series->setMarkerSize(10);
  marker->series->setColor(vcl::ToQColor(color));
  marker->series->setBorderColor(vcl::ToQColor(clBlack));
  marker->series->append(bottom_->ScaleOf(x), vertical->ScaleOf(y));
  impl_->chart->addSeries(marker->series);
  marker->series->attachAxis(bottom_->Qt().axis);
  marker->series->attachAxis(vertical->Qt().axis);
  marker->label = new QGraphicsSimpleTextItem(vcl::ToQString(label), impl_->chart);
  marker->label->setZValue(10);  // over the curves
  marker->vertical = vertical;
  marker->x = x;
  marker->y = y;
  const QRectF box = marker->label->boundingRect();
  marker->offset = QPointF(kLabelGap, -kLabelGap - box.height());
  markers_.push_back(std::move(marker));
  PlaceDecorations();
}

void TChart::ClearMarkers() {
  for (const auto& marker : markers_) {
    impl_->chart->removeSeries(marker->series);
    delete marker->series;
    delete marker->label;
  }
  markers_.clear();
}

TChartPoint TChart::MarkerDot(int index) const {
  LayOut();
  const Marker& marker = *markers_.at(static_cast<std::size_t>(index));
  return Map(marker.vertical, marker.x, marker.y);
}

TRect TChart::MarkerLabelRect(int index) const {
  const TChartPoint dot = MarkerDot(index);
  const Marker& marker = *markers_.at(static_cast<std::size_t>(index));
  const QRectF box = marker.label->boundingRect();
  return {static_cast<int>(std::lround(dot.X + marker.offset.x())),
          static_cast<int>(std::lround(dot.Y + marker.offset.y())),
          static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height()))};
}

void TChart::MoveMarkerLabel(int index, double dx, double dy) {
  markers_.at(static_cast<std::size_t>(index))->offset = QPointF(dx, dy);
  PlaceDecorations();
}

TRect TChart::PlotRect() const {
  LayOut();
  const QRectF plot = impl_->chart->plotArea();
  return {static_cast<int>(plot.left()), static_cast<int>(plot.top()),
          static_cast<int>(plot.width()), static_cast<int>(plot.height())};
}

void TChart::ApplyColor() {
  TWinControl::ApplyColor();
  impl_->chart->setBackgroundBrush(vcl::ToQColor(Color()));
}

String TChart::Title() const {
  return vcl::FromQString(impl_->chart->title());
}

void TChart::SetTitle(const String& title) {
  impl_->chart->setTitle(vcl::ToQString(title));
}

void TChart::SetLegend(const std::vector<TChartLegendItem>& items) {
  legend_ = items;
  impl_->legend->SetItems(items, impl_->chart->font());
  PlaceDecorations();
}

// The legend in rows above the plot, the chart's top margin grown to hold them, and each
// marker's label beside its dot.
void TChart::PlaceDecorations() const {
  QChart* chart = impl_->chart;
  const QRectF plot = chart->plotArea();
  const int height =
      impl_->legend->Arrange(std::max(100.0, chart->size().width() - plot.left() - 8));
  QMargins margins = chart->margins();
  const int top = height == 0 ? 8 : height + 14;  // room for the top label of a vertical axis
  if (margins.top() != top) {
    margins.setTop(top);
    chart->setMargins(margins);  // lays out again, and comes back here
    return;
  }
  impl_->legend->setPos(plot.left(), 6);  // in the top margin, over a title
  for (const auto& marker : markers_) {
    const TChartPoint dot = InChart(marker->vertical, marker->x, marker->y);
    marker->label->setPos(QPointF(dot.X, dot.Y) + marker->offset);
  }
}

void TChart::DataChanged(TChartAxis* vertical) {
  FitAxis(bottom_.get());
  FitAxis(vertical);
}

void TChart::FitAxis(TChartAxis* axis) {
  if (!axis->Automatic()) return;
  std::optional<std::pair<double, double>> extent;
  const bool bottom = axis == bottom_.get();
  for (const auto& series : series_) {
    if (!series->Visible() || (!bottom && series->VertAxis() != axis)) continue;
    const auto& own = bottom ? series->xExtent_ : series->yExtent_;
    if (!own) continue;
    extent = extent ? std::pair(std::min(extent->first, own->first),
                                std::max(extent->second, own->second))
                    : *own;
  }
  axis->FitTo(extent);
}

// The chart laid out at the control's size now, as it will be drawn: a window not yet shown
// has had no resize event.
void TChart::LayOut() const {
  const QSize size(Width(), Height());
  if (impl_->chart->size() != size) {
    impl_->view->scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    impl_->chart->resize(size);
  }
  if (QGraphicsLayout* layout = impl_->chart->layout()) layout->activate();
}

// Where a value lies in the chart's own coordinates, as laid out now.
TChartPoint TChart::InChart(const TChartAxis* vertical, double x, double y) const {
  const QRectF plot = impl_->chart->plotArea();
  const auto share = [](const TChartAxis& axis, double value) {
    const double low = axis.ScaleOf(axis.Minimum());
    return (axis.ScaleOf(value) - low) / (axis.ScaleOf(axis.Maximum()) - low);
  };
  return {plot.left() + share(*bottom_, x) * plot.width(),
          plot.bottom() - share(*vertical, y) * plot.height()};
}

TChartPoint TChart::Map(const TChartAxis* vertical, double x, double y) const {
  const TChartPoint at = InChart(vertical, x, y);
  const QPointF inChart(at.X, at.Y);
  // Not mapFromScene, which rounds to whole pixels.
  const QPointF inView = impl_->view->viewportTransform().map(impl_->chart->mapToScene(inChart));
  return {inView.x(), inView.y()};
}

TChartPoint TChart::PixelOf(const TChartAxis* vertical, double x, double y) const {
  LayOut();
  return Map(vertical, x, y);
}

void TChart::MouseMove(int x, int y) {
  LayOut();
  TChartSeries* nearest = nullptr;
  int nearestIndex = -1;
  double best = kHoverRadius * kHoverRadius;
  for (const auto& series : series_) {
    if (!series->Visible()) continue;
    for (const int i : series->shown_) {
      const TChartPoint& p = series->points_[static_cast<std::size_t>(i)];
      const TChartPoint at = Map(series->VertAxis(), p.X, p.Y);
      const double distance = (at.X - x) * (at.X - x) + (at.Y - y) * (at.Y - y);
      if (distance <= best) {
        best = distance;
        nearest = series.get();
        nearestIndex = i;
      }
    }
  }
  if (nearest == hovered_ && nearestIndex == hoveredIndex_) return;
  hovered_ = nearest;
  hoveredIndex_ = nearestIndex;
  if (OnHover) OnHover(nearest, nearestIndex);
}

String TChart::PngBytes() const {
  LayOut();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  impl_->view->grab().toImage().save(&buffer, "PNG");
  return bytes.toStdString();
}

String TChart::SvgBytes() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(Width(), Height()));
  svg.setViewBox(QRect(0, 0, Width(), Height()));
  svg.setTitle(impl_->chart->title());
  LayOut();
  {
    QPainter painter(&svg);
    impl_->view->render(&painter);
  }
  return bytes.toStdString();
}
