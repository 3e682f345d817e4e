#include "vcl/PdfDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QWidget>
#include <cmath>

#include "vcl/Bridge.h"
#include "vcl/Chart.h"

namespace {

// The document is laid out in pixels of 96 to the inch, as on a screen, and drawn on the PDF's
// pages at its resolution.
constexpr double kLayoutDpi = 96;
constexpr int kPdfDpi = 300;
// Room below each page's text for its number, in layout pixels.
constexpr double kFooterHeight = 28;
// A chart's picture has twice as many pixels as on the screen, so its lines stay sharp on paper.
constexpr int kChartScale = 2;

QPageLayout A4Layout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 12),
                     QPageLayout::Millimeter);
}

// The part of a page the text takes, in layout pixels.
QSizeF TextArea() {
  const QSizeF paint = A4Layout().paintRectPixels(static_cast<int>(kLayoutDpi)).size();
  return {paint.width(), paint.height() - kFooterHeight};
}

}  // namespace

struct TPdfDocument::Impl {
  QImage measure{1, 1, QImage::Format_RGB32};
  QString title;
  QTextDocument document;
  QTextCursor cursor{&document};
  int images = 0;

  // Page by page: the page's slice of the laid-out document, scaled to the PDF's dots, and the
  // page's number under it.
  void Print(QPdfWriter& writer) {
    writer.setTitle(title);
    writer.setCreator("tk7bench");
    writer.setPageLayout(A4Layout());
    writer.setResolution(kPdfDpi);
    // Laid out once, whole, now: a layout made earlier would be made again at every cell added.
    // Fonts are measured at the layout's dots whatever the screen's, so pages come out alike on
    // every machine.
    const int dotsPerMeter = static_cast<int>(std::lround(kLayoutDpi / 0.0254));
    measure.setDotsPerMeterX(dotsPerMeter);
    measure.setDotsPerMeterY(dotsPerMeter);
    document.documentLayout()->setPaintDevice(&measure);
    const QSizeF area = TextArea();
    document.setPageSize(area);
    const double scale = kPdfDpi / kLayoutDpi;
    QPainter painter(&writer);
    for (int page = 0; page < document.pageCount(); ++page) {
      if (page > 0) writer.newPage();
      painter.save();
      painter.scale(scale, scale);
      painter.translate(0, -page * area.height());
      document.drawContents(&painter, QRectF(QPointF(0, page * area.height()), area));
      painter.restore();
      painter.save();
      painter.scale(scale, scale);
      painter.setFont(document.defaultFont());
      painter.drawText(QRectF(0, area.height(), area.width(), kFooterHeight),
                       Qt::AlignHCenter | Qt::AlignBottom, QString::number(page + 1));
      painter.restore();
    }
  }
};

TPdfDocument::TPdfDocument(const String& title) : impl_(std::make_unique<Impl>()) {
  impl_->title = vcl::ToQString(title);
  impl_->document.setDefaultFont(QFont("Liberation Sans", 10));
  impl_->document.setDocumentMargin(0);
}

TPdfDocument::~TPdfDocument() = default;

void TPdfDocument::AddHeading(const String& text, int level) {
  QTextBlockFormat block;
  block.setTopMargin(level == 1 ? 0 : 12);
  block.setBottomMargin(6);
  block.setHeadingLevel(level);
  QTextCharFormat chars;
  chars.setFontPointSize(level == 1 ? 16 : 12);
  chars.setFontWeight(QFont::Bold);
  if (!impl_->document.isEmpty())
    impl_->cursor.insertBlock(block, chars);
  else {
    impl_->cursor.setBlockFormat(block);
    impl_->cursor.setCharFormat(chars);
  }
  impl_->cursor.insertText(vcl::ToQString(text), chars);
}

void TPdfDocument::AddParagraph(const String& text) {
  QTextBlockFormat block;
  block.setBottomMargin(4);
  impl_->cursor.insertBlock(block, QTextCharFormat());
  impl_->cursor.insertText(vcl::ToQString(text));
}

void TPdfDocument::AddChart(const TChart& chart) {
  QWidget* widget = chart.Widget();
  QImage picture(widget->size() * kChartScale, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(kChartScale);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    widget->render(&painter);
  }
  const QString name = QString("chart%1.png").arg(++impl_->images);
  impl_->document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
  impl_->cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  QTextImageFormat image;
  image.setName(name);
  const double width = TextArea().width();
  image.setWidth(width);
  image.setHeight(width * widget->height() / widget->width());
  impl_->cursor.insertImage(image);
}

void TPdfDocument::AddTable(const std::vector<String>& titles,
                            const std::vector<std::vector<String>>& rows) {
  QTextTableFormat format;
  format.setHeaderRowCount(1);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  format.setBorder(0.5);
  format.setCellSpacing(0);
  format.setCellPadding(2);
  format.setTopMargin(6);
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  QTextTable* table = impl_->cursor.insertTable(static_cast<int>(rows.size()) + 1,
                                                static_cast<int>(titles.size()), format);
  QTextCharFormat small;
  small.setFontPointSize(7);
  QTextCharFormat bold = small;
  bold.setFontWeight(QFont::Bold);
  const auto fill = [&](int row, const std::vector<String>& cells, const QTextCharFormat& chars) {
    for (std::size_t col = 0; col < cells.size() && col < titles.size(); ++col) {
      QTextCursor cell = table->cellAt(row, static_cast<int>(col)).firstCursorPosition();
      cell.insertText(vcl::ToQString(cells[col]), chars);
    }
  };
  fill(0, titles, bold);
  for (std::size_t row = 0; row < rows.size(); ++row)
    fill(static_cast<int>(row) + 1, rows[row], small);
  impl_->cursor.movePosition(QTextCursor::End);
}

void TPdfDocument::AddPageBreak() {
  QTextBlockFormat block;
  block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  impl_->cursor.insertBlock(block, QTextCharFormat());
}

std::string TPdfDocument::Bytes() const {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    impl_->Print(writer);
  }
  return buffer.data().toStdString();
}
