#include "vcl/PdfDocument.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QWidget>

#include "vcl/Bridge.h"
#include "vcl/Chart.h"

namespace {

// What a page of the document holds across, in the document's pixels (A4 less its margins at
// the 96 dots per inch QTextDocument lays out in when it prints).
constexpr double kTextWidth = 680;
// A chart's picture has twice as many pixels as on the screen, so its lines stay sharp on paper.
constexpr int kChartScale = 2;

QPageLayout A4Layout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 16),
                     QPageLayout::Millimeter);
}

}  // namespace

struct TPdfDocument::Impl {
  QString title;
  QTextDocument document;
  QTextCursor cursor{&document};
  int images = 0;

  void Print(QPdfWriter& writer) {
    writer.setTitle(title);
    writer.setCreator("tk7bench");
    writer.setPageLayout(A4Layout());
    writer.setResolution(300);
    // Without a page size of its own the document is laid out on the writer's pages and numbered.
    document.print(&writer);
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
  image.setWidth(kTextWidth);
  image.setHeight(kTextWidth * widget->height() / widget->width());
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
