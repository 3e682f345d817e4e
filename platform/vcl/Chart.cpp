// The chart over Qt Charts: one QChartView with its QChart; an axis is a QValueAxis or a
// QLogValueAxis, a series a QLineSeries, a marker a one-point QScatterSeries whose point label is
// the marker's text.
#include "vcl/Chart.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLogValueAxis>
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

// Scale position of a value: its logarithm on a logarithmic axis.
double ScaleOf(const TChartAxis& axis, double value) {
  return axis.Logarithmic() ? std::log10(value) : value;
}

}  // namespace

struct TChartAxis::Impl {
  QAbstractAxis* axis;  // owned by the chart once added to it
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
};

struct TChart::Marker {
  QScatterSeries* series;  // owned by the chart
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
    : chart_(chart), side_(side), logarithmic_(logarithmic), impl_(std::make_unique<Impl>()) {
  if (logarithmic) {
    auto* axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setLabelFormat("%g");
    impl_->axis = axis;
  } else {
    impl_->axis = new QValueAxis;
  }
  impl_->axis->setLinePenColor(QColor(96, 96, 96));  // the plot's edges stand out from the grid
  impl_->axis->setMinorGridLinePen(QPen(QColor(235, 235, 235), 1));
  SetMinorTickCount(0);
  chart_->Qt().chart->addAxis(impl_->axis, AlignmentOf(side));
  FitTo({});
}

TChartAxis::~TChartAxis() {
  chart_->Qt().chart->removeAxis(impl_->axis);
  delete impl_->axis;
}

String TChartAxis::Title() const {
  return vcl::FromQString(impl_->axis->titleText());
}

void TChartAxis::SetTitle(const String& title) {
  impl_->axis->setTitleText(vcl::ToQString(title));
}

void TChartAxis::SetVisible(bool visible) {
  visible_ = visible;
  impl_->axis->setVisible(visible);
}

void TChartAxis::SetLabelFormat(const String& format) {
  if (auto* log = qobject_cast<QLogValueAxis*>(impl_->axis))
    log->setLabelFormat(vcl::ToQString(format));
  else
    static_cast<QValueAxis*>(impl_->axis)->setLabelFormat(vcl::ToQString(format));
}

void TChartAxis::SetTickCount(int count) {
  if (auto* linear = qobject_cast<QValueAxis*>(impl_->axis)) linear->setTickCount(count);
}

void TChartAxis::SetGridVisible(bool visible) {
  impl_->axis->setGridLineVisible(visible);
}

void TChartAxis::SetMinorTickCount(int count) {
  if (auto* log = qobject_cast<QLogValueAxis*>(impl_->axis))
    log->setMinorTickCount(count);
  else
    static_cast<QValueAxis*>(impl_->axis)->setMinorTickCount(count);
}

void TChartAxis::SetRange(double minimum, double maximum) {
  automatic_ = false;
  impl_->axis->setRange(minimum, maximum);
}

void TChartAxis::SetAutomatic() {
  automatic_ = true;
  chart_->FitAxis(this);
}

double TChartAxis::Minimum() const {
  if (auto* log = qobject_cast<QLogValueAxis*>(impl_->axis)) return log->min();
  return static_cast<QValueAxis*>(impl_->axis)->min();
}

double TChartAxis::Maximum() const {
  if (auto* log = qobject_cast<QLogValueAxis*>(impl_->axis)) return log->max();
  return static_cast<QValueAxis*>(impl_->axis)->max();
}

void TChartAxis::FitTo(std::optional<std::pair<double, double>> extent) {
  if (logarithmic_) {
    // Whole decades around the data; one decade from 1 without any.
    const double first = extent ? std::floor(std::log10(extent->first)) : 0;
    double last = extent ? std::ceil(std::log10(extent->second)) : 1;
    if (last <= first) last = first + 1;
    impl_->axis->setRange(std::pow(10.0, first), std::pow(10.0, last));
    return;
  }
  auto* axis = static_cast<QValueAxis*>(impl_->axis);
  double minimum = extent ? extent->first : 0;
  double maximum = extent ? extent->second : 1;
  if (maximum <= minimum) {
    const double half = minimum == 0 ? 1 : std::abs(minimum) / 10;
    minimum -= half;
    maximum += half;
  }
  axis->setRange(minimum, maximum);
  axis->applyNiceNumbers();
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
    stretches.back().append(QPointF(p.X, p.Y));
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
  impl_->view = new ChartView(this, impl_->chart);  // owns the chart
  AttachWidget(impl_->view);
  SetColor(clWhite);
  bottom_ = std::make_unique<TChartAxis>(this, TAxisSide::asBottom, false);
}

TChart::~TChart() {
  // Markers and series first: they are attached to the axes.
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
  for (const auto& series : series_) {
    series->Qt().series->detachAxis(bottom_->Qt().axis);
    series->Qt().series->attachAxis(raw->Qt().axis);
  }
  bottom_ = std::move(axis);
  for (const auto& series : series_) series->SendPoints();
  FitAxis(raw);
  return raw;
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
  marker->series->append(x, y);
  // A label format without the @xPoint and @yPoint placeholders is shown as it stands.
  marker->series->setPointLabelsFormat(vcl::ToQString(label));
  marker->series->setPointLabelsColor(vcl::ToQColor(clBlack));
  marker->series->setPointLabelsVisible(true);
  marker->series->setPointLabelsClipping(false);
  impl_->chart->addSeries(marker->series);
  marker->series->attachAxis(bottom_->Qt().axis);
  marker->series->attachAxis(vertical->Qt().axis);
  markers_.push_back(std::move(marker));
}

void TChart::ClearMarkers() {
  for (const auto& marker : markers_) {
    impl_->chart->removeSeries(marker->series);
    delete marker->series;
  }
  markers_.clear();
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

void TChart::SetLegendVisible(bool visible) {
  impl_->chart->legend()->setVisible(visible);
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

TChartPoint TChart::Map(const TChartAxis* vertical, double x, double y) const {
  const QRectF plot = impl_->chart->plotArea();
  const auto share = [](const TChartAxis& axis, double value) {
    const double low = ScaleOf(axis, axis.Minimum());
    return (ScaleOf(axis, value) - low) / (ScaleOf(axis, axis.Maximum()) - low);
  };
  const QPointF inChart(plot.left() + share(*bottom_, x) * plot.width(),
                        plot.bottom() - share(*vertical, y) * plot.height());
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
