#include "vcl/Memo.h"

#include <QPlainTextEdit>

#include "vcl/Bridge.h"

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
  auto* edit = new QPlainTextEdit;
  edit->setTabChangesFocus(true);
  QObject::connect(edit, &QPlainTextEdit::textChanged, [this, edit] {
    const String text = vcl::FromQString(edit->toPlainText());
    if (text == Text()) return;  // the program's own text, told already
    StoreText(text);
    TellChange();
  });
  AttachWidget(edit);
  SetColor(clWindow);
}

void TMemo::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  static_cast<QPlainTextEdit*>(Widget())->setReadOnly(readOnly);
}

void TMemo::ApplyText() {
  auto* edit = static_cast<QPlainTextEdit*>(Widget());
  if (vcl::FromQString(edit->toPlainText()) != Text()) edit->setPlainText(vcl::ToQString(Text()));
  TellChange();
}

void TMemo::TellChange() {
  if (Text() == told_) return;
  told_ = Text();
  if (OnChange) vcl::Guarded(this, [this] { OnChange(this); });
}
