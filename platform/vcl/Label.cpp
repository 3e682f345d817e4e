/*
 * Wraps a plain-text, top-aligned QLabel. Each change of text, font, wrapping or bounds ends in
 * FitHeight, which keeps the height fitted to the text and does nothing while AutoSize is off.
 */
#include "vcl/Label.h"

#include <QLabel>

#include "vcl/Bridge.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);  // a label shows its text as written, never as markup
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AttachWidget(label);
}

void TLabel::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  static_cast<QLabel*>(Widget())->setWordWrap(wrap);
  FitHeight();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitHeight();
}

void TLabel::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  FitHeight();
}

void TLabel::FitHeight() {
  if (!autoSize_) return;
  auto* label = static_cast<QLabel*>(Widget());
  // Wrapped text takes the height its lines need at the current width; unwrapped text takes its
  // natural height, one row per line.
  const int fitted = wordWrap_ ? label->heightForWidth(Width()) : label->sizeHint().height();
  // Calls the base SetBounds so this override is not entered again. A non-positive result leaves
  // the height as it is.
  if (fitted > 0 && fitted != Height()) TControl::SetBounds(Left(), Top(), Width(), fitted);
}

void TLabel::SetAlignment(TAlignment alignment) {
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (alignment == TAlignment::taCenter) horizontal = Qt::AlignHCenter;
  if (alignment == TAlignment::taRightJustify) horizontal = Qt::AlignRight;
  static_cast<QLabel*>(Widget())->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::ApplyText() {
  static_cast<QLabel*>(Widget())->setText(vcl::ToQString(Text()));
  FitHeight();
}

void TLabel::ApplyFont() {
  TControl::ApplyFont();
  FitHeight();
}
