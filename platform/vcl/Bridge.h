// Framework-internal glue between the framework's types and Qt's. Not for the program.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "vcl/Forms.h"
#include "vcl/Graphics.h"

namespace vcl {

inline QString ToQString(const String& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline String FromQString(const QString& text) {
  return text.toStdString();
}

inline QRgb ToQRgb(TColor color) {
  return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}
inline QColor ToQColor(TColor color) {
  return QColor(ToQRgb(color));
}
inline TColor FromQRgb(QRgb rgb) {
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The installed face that stands in for a font's face, its pixel height and weight.
QFont ToQFont(const TFont& font);
// Pixels from the top of a text cell to the baseline: the Windows face's, where the stand-in's
// differs so much that text would not sit where it is placed.
int CellAscent(const TFont& font);
// The classic system font of menus: MS Sans Serif, 11 pixels, regular.
QFont MenuFont();

// Runs program code called from the window system. No exception may travel back into Qt, so
// anything thrown goes to the application's error box instead.
template <class F>
void Guarded(TObject* sender, F&& call) {
  try {
    call();
  } catch (...) {
    if (Application) Application->HandleException(sender);
  }
}

// A file dialog's filter, "Name (*.a)|*.a|Other (*.*)|*.*", as Qt writes it:
// "Name (*.a);;Other (*)".
QString QtFilter(const String& filter);

// The control a widget shows, and the control of the nearest widget up its parents that shows one
// (the control that has the focus when one of its inner widgets has it).
void TieWidget(QWidget* widget, TControl* control);
TControl* ControlOf(const QWidget* widget);

// Handles of control windows; utility windows come from AllocateHWnd.
HWND RegisterControlWindow(TWinControl* control);
void UnregisterWindow(HWND window);

// The queue of posted messages, shared with the application's loop.
bool HasPostedMessages();
// Delivers queued messages until the queue is empty; returns whether any was delivered.
bool DeliverPostedMessages();
// Called (from any thread) when a message is queued while the queue was empty.
void SetPostedMessageWaker(void (*waker)());

}  // namespace vcl
