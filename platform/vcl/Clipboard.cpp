/*
 * Reads and writes the system clipboard's text through Qt, converting strings. Clipboard() hands
 * out one function-local instance.
 */
#include "vcl/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "vcl/Bridge.h"

String TClipboard::AsText() const {
  return vcl::FromQString(QGuiApplication::clipboard()->text());
}

void TClipboard::SetAsText(const String& text) {
  QGuiApplication::clipboard()->setText(vcl::ToQString(text));
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
