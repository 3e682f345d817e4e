/*
 * Wraps a QPlainTextEdit in which Tab moves focus. Typing stores the text and reports a change;
 * text set by the program is pushed in by ApplyText.
 */
#include "vcl/Memo.h"

#include <QPlainTextEdit>

#include "vcl/Bridge.h"

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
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

void TMemo::ApplyReadOnly() {
  static_cast<QPlainTextEdit*>(Widget())->setReadOnly(ReadOnly());
}

void TMemo::ApplyText() {
  auto* edit = static_cast<QPlainTextEdit*>(Widget());
  // The editor is replaced only when it differs. The textChanged this raises finds equal text and
  // returns, so the change is reported once.
  if (vcl::FromQString(edit->toPlainText()) != Text()) edit->setPlainText(vcl::ToQString(Text()));
  TellChange();
}
