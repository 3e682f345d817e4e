// The drawing canvas of pictures. Vertical and horizontal strokes, which the shaded panels are
// made of, are filled straight into the bitmap; every other line goes through QPainter with a
// square-ended pen. Both cover the pixels that Graphics.h states, and a test holds them equal.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "vcl/Bridge.h"
#include "vcl/Graphics.h"

namespace {

std::uint64_t lastChangeStamp = 0;  // canvases live on the user-interface thread only

// Pixels covered along one axis by a pen of `width` centred on coordinates first..last.
struct Span {
  long long from, to;  // inclusive
};

Span Covered(int first, int last, int width) {
  const long long low = std::min(first, last), high = std::max(first, last);
  return Span{low - width / 2, high - width / 2 + width - 1};
}

// The device pixels of `pixels` at `ratio` device pixels per pixel: the start is rounded and the
// length rounded up, so equal spans stay equal and adjacent spans never part.
Span OnDevice(Span pixels, double ratio) {
  if (ratio == 1) return pixels;
  const auto from =
      static_cast<long long>(std::floor(static_cast<double>(pixels.from) * ratio + 0.5));
  const auto length = static_cast<long long>(
      std::ceil(static_cast<double>(pixels.to - pixels.from + 1) * ratio - 1e-9));
  return Span{from, from + length - 1};
}

constexpr qreal kTieBreak = 1.0 / 256;

// A rectangle of bitmap pixels, already clipped, edges inclusive.
struct Fill {
  int left, top, right, bottom;
  QRgb rgb;
};

// Pairs of pixels go out as one 8-byte store: the bands are bound by the number of stores.
template <std::size_t kCount>
void FillColumns(QRgb* row, std::size_t stride, std::size_t rowCount, QRgb rgb) {
  const std::uint64_t pair = (std::uint64_t{rgb} << 32) | rgb;
  for (std::size_t y = 0; y < rowCount; ++y, row += stride) {
    for (std::size_t x = 0; x + 1 < kCount; x += 2) std::memcpy(row + x, &pair, sizeof pair);
    if constexpr (kCount % 2 == 1) row[kCount - 1] = rgb;
  }
}

// Fills `fill` into pixels whose rows are `stride` pixels apart.
void Rasterize(QRgb* pixels, std::size_t stride, const Fill& fill) {
  QRgb* row =
      pixels + static_cast<std::size_t>(fill.top) * stride + static_cast<std::size_t>(fill.left);
  const auto count = static_cast<std::size_t>(fill.right - fill.left + 1);
  const auto rowCount = static_cast<std::size_t>(fill.bottom - fill.top + 1);
  // The narrow pens of the shaded bands get a loop of fixed-size stores.
  switch (count) {
    case 1:
      return FillColumns<1>(row, stride, rowCount, fill.rgb);
    case 2:
      return FillColumns<2>(row, stride, rowCount, fill.rgb);
    case 3:
      return FillColumns<3>(row, stride, rowCount, fill.rgb);
    case 4:
      return FillColumns<4>(row, stride, rowCount, fill.rgb);
    default:
      for (std::size_t y = 0; y < rowCount; ++y, row += stride) std::fill_n(row, count, fill.rgb);
  }
}

// Removes from `earlier` the columns at either end that `later` paints over on all its rows.
void TrimCoveredEnds(Fill& earlier, const Fill& later) {
  if (later.top > earlier.top || later.bottom < earlier.bottom) return;
  if (later.left <= earlier.left && later.right >= earlier.left) earlier.left = later.right + 1;
  if (later.left <= earlier.right && later.right >= earlier.right) earlier.right = later.left - 1;
}

}  // namespace

struct TCanvas::Impl {
  QImage image;
  int width = 0, height = 0;  // in pixels of the drawing calls
  double ratio = 1;           // device pixels per pixel
  int penX = 0, penY = 0;
  std::function<void()> changed;
  bool changeReported = false;  // since the bitmap was last handed out for showing
  std::uint64_t changeStamp = ++lastChangeStamp;

  // Asking the image for its pixels costs a sharing check each time, so the address is kept
  // until the image is handed out (a copy may then share the pixels) or painted by QPainter.
  QRgb* pixels = nullptr;
  std::size_t stride = 0;

  // The last rectangle stroked, not yet in the bitmap. Side by side strokes of a wide pen overlap;
  // holding one back lets the next trim the columns it would paint over anyway, which saves a
  // third of the stores in the shaded bands. Anything that reads or paints otherwise flushes it.
  std::optional<Fill> pending;

  // A white bitmap of the canvas's size at `devicePixelRatio`, nothing held back.
  void MakeBitmap(double devicePixelRatio) {
    pending.reset();
    pixels = nullptr;
    ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    if (width == 0) return;
    image = QImage(static_cast<int>(std::ceil(width * ratio)),
                   static_cast<int>(std::ceil(height * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
  }

  // Whoever shows the bitmap asks for it when it repaints, so one report per showing is enough.
  void Changed() {
    changeStamp = ++lastChangeStamp;
    if (changeReported || !changed) return;
    changeReported = true;
    changed();
  }

  void Rasterize(const Fill& fill) {
    if (!pixels) {
      pixels = reinterpret_cast<QRgb*>(image.bits());
      stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(QRgb);
    }
    ::Rasterize(pixels, stride, fill);
  }

  // Puts the held-back stroke into the bitmap; `release` before QPainter or a copy may touch it.
  void Flush(bool release) {
    if (pending) Rasterize(*pending);
    pending.reset();
    if (release) pixels = nullptr;
  }

  void FillRect(Span logicalColumns, Span logicalRows, QRgb rgb) {
    const Span columns = OnDevice(logicalColumns, ratio), rows = OnDevice(logicalRows, ratio);
    const long long left = std::max(columns.from, 0LL);
    const long long right = std::min(columns.to, static_cast<long long>(image.width()) - 1);
    const long long top = std::max(rows.from, 0LL);
    const long long bottom = std::min(rows.to, static_cast<long long>(image.height()) - 1);
    if (left > right || top > bottom) return;
    const Fill next{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom), rgb};
    if (pending) {
      TrimCoveredEnds(*pending, next);
      if (pending->left <= pending->right) Rasterize(*pending);
    }
    pending = next;
  }
};

TCanvas::TCanvas(int width, int height, std::function<void()> changed, double devicePixelRatio)
    : impl_(std::make_unique<Impl>()) {
  if (width > 0 && height > 0) {
    impl_->width = width;
    impl_->height = height;
  }
  impl_->changed = std::move(changed);
  impl_->MakeBitmap(devicePixelRatio);
}

void TCanvas::SetDevicePixelRatio(double devicePixelRatio) {
  impl_->Flush(true);
  const QImage before = impl_->image;
  impl_->MakeBitmap(devicePixelRatio);
  if (!before.isNull() && !impl_->image.isNull()) {
    QPainter painter(&impl_->image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, impl_->width, impl_->height), before);
  }
  impl_->Changed();
}

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int x, int y) {
  impl_->penX = x;
  impl_->penY = y;
}

void TCanvas::LineTo(int x, int y) {
  const int x0 = impl_->penX, y0 = impl_->penY;
  impl_->penX = x;
  impl_->penY = y;
  if (impl_->width == 0) return;
  const int width = pen_.Width();
  const QRgb rgb = vcl::ToQRgb(pen_.Color());
  if (x0 == x) {
    impl_->FillRect(Covered(x, x, width), Covered(y0, y, width), rgb);
  } else if (y0 == y) {
    impl_->FillRect(Covered(x0, x, width), Covered(y, y, width), rgb);
  } else {
    DrawLineWithPainter(x0, y0, x, y);
  }
  impl_->Changed();
}

void TCanvas::DrawLineWithPainter(int x0, int y0, int x1, int y1) {
  if (impl_->image.isNull()) return;
  impl_->Flush(true);
  QPainter painter(&impl_->image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(vcl::ToQColor(pen_.Color()), pen_.Width(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter.setPen(pen);
  // The edges of an odd pen of 5 or more pixels fall exactly on pixel centres, and the
  // rasterizer decides those ties differently from line to line; a nudge of 1/256 pixel decides
  // them all the same way, the way the rule above states.
  painter.translate(kTieBreak, kTieBreak);
  painter.drawLine(x0, y0, x1, y1);
}

void TCanvas::TextOut(int x, int y, const String& text) {
  if (impl_->image.isNull()) return;
  const QFont font = vcl::ToQFont(font_);
  const QFontMetrics metrics(font);
  const QString qtext = vcl::ToQString(text);
  const int advance = metrics.horizontalAdvance(qtext);
  impl_->Flush(true);
  {
    QPainter painter(&impl_->image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (brush_.Style() == TBrushStyle::bsSolid) {
      painter.fillRect(x, y, advance, metrics.height(), vcl::ToQColor(brush_.Color()));
    }
    painter.setFont(font);
    painter.setPen(vcl::ToQColor(font_.Color()));
    painter.drawText(x, y + vcl::CellAscent(font_), qtext);
  }
  impl_->penX = x + advance;
  impl_->penY = y;
  impl_->Changed();
}

int TCanvas::TextWidth(const String& text) const {
  return QFontMetrics(vcl::ToQFont(font_)).horizontalAdvance(vcl::ToQString(text));
}

int TCanvas::TextHeight(const String& /*text*/) const {
  return QFontMetrics(vcl::ToQFont(font_)).height();
}

void TCanvas::FillRect(int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) return;
  impl_->FillRect(Span{left, left + width - 1}, Span{top, top + height - 1},
                  vcl::ToQRgb(brush_.Color()));
  impl_->Changed();
}

namespace {

QPolygonF ToPolygon(std::span<const TPointF> points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const TPointF& point : points) polygon.append(QPointF(point.X, point.Y));
  return polygon;
}

}  // namespace

void TCanvas::Polyline(std::span<const TPointF> points) {
  if (impl_->image.isNull() || points.size() < 2) return;
  impl_->Flush(true);
  {
    QPainter painter(&impl_->image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(vcl::ToQColor(pen_.Color()), pen_.Width(), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawPolyline(ToPolygon(points));
  }
  impl_->Changed();
}

void TCanvas::Polygon(std::span<const TPointF> points) {
  if (impl_->image.isNull() || points.empty()) return;
  impl_->Flush(true);
  {
    QPainter painter(&impl_->image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(vcl::ToQColor(pen_.Color()), pen_.Width(), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(vcl::ToQColor(brush_.Color()));
    painter.drawPolygon(ToPolygon(points));
  }
  impl_->Changed();
}

std::uint64_t TCanvas::ChangeStamp() const {
  return impl_->changeStamp;
}

int TCanvas::Width() const {
  return impl_->width;
}
int TCanvas::Height() const {
  return impl_->height;
}

double TCanvas::DevicePixelRatio() const {
  return impl_->ratio;
}

TColor TCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= impl_->width || y >= impl_->height) return clInvalid;
  impl_->Flush(false);
  const double ratio = impl_->ratio;
  return vcl::FromQRgb(
      impl_->image.pixel(static_cast<int>((x + 0.5) * ratio), static_cast<int>((y + 0.5) * ratio)));
}

const QImage& TCanvas::Image() const {
  impl_->Flush(true);
  impl_->changeReported = false;
  return impl_->image;
}
