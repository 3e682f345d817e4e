// Panels paint themselves: outer bevel, inner bevel and border ring as classic 3-D frames, the
// face in the panel's colour and the caption centred vertically.
#include <QPainter>
#include <QWidget>

#include "vcl/Bridge.h"
#include "vcl/ExtCtrls.h"

// Read by PanelWidget through a pointer at every paint. The defaults are a centred caption, one
// raised outer bevel 1 pixel wide and no border.
struct TPanel::Look {
  TAlignment alignment = TAlignment::taCenter;
  TBevelCut inner = TBevelCut::bvNone;
  TBevelCut outer = TBevelCut::bvRaised;
  int bevelWidth = 1;
  TBorderStyle border = TBorderStyle::bsNone;
};

namespace {

// Draws `width` rings inside `rect`, top and left edges in `topLeft`, the others in
// `bottomRight`, and returns what is left inside them.
QRect Frame3D(QPainter& painter, QRect rect, TColor topLeft, TColor bottomRight, int width) {
  // Stops once the rectangle has collapsed, so a width larger than half the panel draws nothing
  // outside it. right() and bottom() are inclusive, so each edge is one pixel.
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, vcl::ToQColor(topLeft));
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), vcl::ToQColor(topLeft));
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, vcl::ToQColor(bottomRight));
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), vcl::ToQColor(bottomRight));
    // Each ring takes one pixel per side. A 20×10 rect with width 2 leaves 16×6.
    rect.adjust(1, 1, -1, -1);
  }
  return rect;
}

QRect Bevel(QPainter& painter, QRect rect, TBevelCut cut, int width) {
  if (cut == TBevelCut::bvNone) return rect;
  // A raised bevel is light at the top and left, and a lowered one is the reverse.
  const bool raised = cut == TBevelCut::bvRaised;
  return Frame3D(painter, rect, raised ? clBtnHighlight : clBtnShadow,
                 raised ? clBtnShadow : clBtnHighlight, width);
}

// Every alignment is also centred vertically. taCenter and any other value fall through to
// AlignCenter.
Qt::Alignment ToQtAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taLeftJustify:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case TAlignment::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter:
      break;
  }
  return Qt::AlignCenter;
}

class PanelWidget : public QWidget {
 public:
  // Neither pointer is owned; both belong to the TPanel that made this widget.
  PanelWidget(const TPanel* panel, const TPanel::Look* look) : panel_(panel), look_(look) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const TPanel* panel_;
  const TPanel::Look* look_;
};

}  // namespace

void PanelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect rect(0, 0, width(), height());
  if (look_->border == TBorderStyle::bsSingle) {
    // The sunken client edge of a bordered window: two rings.
    rect = Frame3D(painter, rect, clBtnShadow, clBtnHighlight, 1);
    rect = Frame3D(painter, rect, cl3DDkShadow, cl3DLight, 1);
  }
  // Outer before inner: each bevel shrinks the rect, so the face and caption fill only what
  // remains.
  rect = Bevel(painter, rect, look_->outer, look_->bevelWidth);
  rect = Bevel(painter, rect, look_->inner, look_->bevelWidth);
  painter.fillRect(rect, vcl::ToQColor(panel_->Color()));
  const TFont& font = panel_->Font();
  painter.setFont(vcl::ToQFont(font));
  painter.setPen(vcl::ToQColor(font.Color()));
  painter.drawText(rect, static_cast<int>(ToQtAlignment(look_->alignment) | Qt::TextSingleLine),
                   vcl::ToQString(panel_->Caption()));
}

// look_ is made before the widget, so the widget's pointer is valid from its first paint.
TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner), look_(std::make_unique<Look>()) {
  AttachWidget(new PanelWidget(this, look_.get()));
}

TPanel::~TPanel() = default;

// Inside the border's two rings and the bevels, as the panel paints itself.
TRect TPanel::TextRect() const {
  // Must match paintEvent. The border takes 2 pixels and each bevel that is not bvNone takes
  // bevelWidth. A bsSingle border with raised outer and lowered inner bevels of width 2 insets
  // every side by 6.
  int inset = look_->border == TBorderStyle::bsSingle ? 2 : 0;
  for (TBevelCut bevel : {look_->outer, look_->inner}) {
    if (bevel != TBevelCut::bvNone) inset += look_->bevelWidth;
  }
  return {inset, inset, Width() - 2 * inset, Height() - 2 * inset};
}

void TPanel::SetAlignment(TAlignment alignment) {
  look_->alignment = alignment;
  // Painting reads look_, so a setter only stores the value and schedules a repaint.
  Widget()->update();
}

void TPanel::SetBevelInner(TBevelCut bevel) {
  look_->inner = bevel;
  Widget()->update();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  look_->outer = bevel;
  Widget()->update();
}

void TPanel::SetBevelWidth(int width) {
  // 0 or a negative width becomes 1.
  look_->bevelWidth = width < 1 ? 1 : width;
  Widget()->update();
}

void TPanel::SetBorderStyle(TBorderStyle style) {
  look_->border = style;
  Widget()->update();
}

// Caption, colour and font are read from the panel at paint time, so a repaint is all they need.
void TPanel::ApplyText() {
  Widget()->update();
}
void TPanel::ApplyColor() {
  Widget()->update();
}
void TPanel::ApplyFont() {
  Widget()->update();
}
