// The drawing canvas of pictures. Coverage of a pen stroke: the pen is a w x w square centred on
// every point of the line, so coordinate c spans [c - w/2, c - w/2 + w - 1] (for an even width
// the extra pixel lies left of or above the line) and both end points are included. A vertical
// stroke of width w from (x, y1) to (x, y2) therefore covers columns x - w/2 .. x - w/2 + w - 1
// and rows min(y1,y2) - w/2 .. max(y1,y2) - w/2 + w - 1. Axis-aligned strokes are filled straight
// into the bitmap, every other line goes through QPainter with the same square pen; both give
// the same pixels.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "vcl/Bridge.h"
#include "vcl/Graphics.h"

namespace {

// Pixels covered along one axis by a pen of `width` centred on coordinates first..last.
struct Span {
  long long from, to;  // inclusive
};

Span Covered(int first, int last, int width) {
  const long long low = std::min(first, last), high = std::max(first, last);
  return Span{low - width / 2, high - width / 2 + width - 1};
}

}  // namespace

struct TCanvas::Impl {
  QImage image;
  int penX = 0, penY = 0;
  std::function<void()> changed;

  void Changed() {
    if (changed) changed();
  }

  void FillRect(Span columns, Span rows, QRgb rgb) {
    const long long left = std::max(columns.from, 0LL);
    const long long right = std::min(columns.to, static_cast<long long>(image.width()) - 1);
    const long long top = std::max(rows.from, 0LL);
    const long long bottom = std::min(rows.to, static_cast<long long>(image.height()) - 1);
    if (left > right || top > bottom) return;
    const auto count = static_cast<std::size_t>(right - left + 1);
    for (long long y = top; y <= bottom; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
      std::fill_n(row + left, count, rgb);
    }
  }
};

TCanvas::TCanvas(int width, int height, std::function<void()> changed)
    : impl_(std::make_unique<Impl>()) {
  if (width > 0 && height > 0) {
    impl_->image = QImage(width, height, QImage::Format_RGB32);
    impl_->image.fill(Qt::white);
  }
  impl_->changed = std::move(changed);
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
  if (impl_->image.isNull()) return;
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
  QPainter painter(&impl_->image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(vcl::ToQColor(pen_.Color()), pen_.Width(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter.setPen(pen);
  painter.drawLine(x0, y0, x1, y1);
}

void TCanvas::TextOut(int x, int y, const String& text) {
  if (impl_->image.isNull()) return;
  const QFont font = vcl::ToQFont(font_);
  const QFontMetrics metrics(font);
  const QString qtext = vcl::ToQString(text);
  const int advance = metrics.horizontalAdvance(qtext);
  {
    QPainter painter(&impl_->image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (brush_.Style() == TBrushStyle::bsSolid) {
      painter.fillRect(x, y, advance, metrics.height(), vcl::ToQColor(brush_.Color()));
    }
    painter.setFont(font);
    painter.setPen(vcl::ToQColor(font_.Color()));
    painter.drawText(x, y + metrics.ascent(), qtext);
  }
  impl_->penX = x + advance;
  impl_->penY = y;
  impl_->Changed();
}

int TCanvas::Width() const {
  return impl_->image.width();
}
int TCanvas::Height() const {
  return impl_->image.height();
}

TColor TCanvas::Pixel(int x, int y) const {
  if (!impl_->image.valid(x, y)) return clInvalid;
  return vcl::FromQRgb(impl_->image.pixel(x, y));
}

const QImage& TCanvas::Image() const {
  return impl_->image;
}
