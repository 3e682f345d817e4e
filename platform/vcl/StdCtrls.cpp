/*
 * Builds the edit box, combo box and push button on Qt widgets. Each constructor creates its
 * widget, connects the widget's signal back into the control and hands the widget to AttachWidget.
 * Text flows both ways: what the user types is stored with StoreText, and each ApplyText override
 * pushes the stored text back into the widget. TEdit raises OnChange through TellChange for typed
 * and program-set text alike, and TextRect asks the widget's style where the text is drawn.
 */
#include "vcl/StdCtrls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include "vcl/Bridge.h"

void TCustomEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  ApplyReadOnly();
}

void TCustomEdit::TellChange() {
  // told_ holds the text OnChange was last raised for, so being told the same text twice raises
  // the event once.
  if (Text() == told_) return;
  told_ = Text();
  if (OnChange) vcl::Guarded(this, [this] { OnChange(this); });
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  auto* edit = new QLineEdit;
  // textEdited comes only from the user's typing, not from setText, so ApplyText's own setText
  // does not come back here; ApplyText calls TellChange itself.
  QObject::connect(edit, &QLineEdit::textEdited, [this](const QString& text) {
    StoreText(vcl::FromQString(text));
    TellChange();
  });
  AttachWidget(edit);
  SetColor(clWindow);  // text boxes are white unless told otherwise
}

void TEdit::ApplyReadOnly() {
  // The label case depends on ReadOnly as well as on the tab stop, so the focus policy is worked
  // out again.
  static_cast<QLineEdit*>(Widget())->setReadOnly(ReadOnly());
  ApplyTabStop();
}

void TEdit::SelectAll() {
  static_cast<QLineEdit*>(Widget())->selectAll();
}

void TEdit::ApplyTabStop() {
  // Read-only without a tab stop ignores the mouse and takes no focus; otherwise a tab stop takes
  // Tab and clicks, and a control without one takes clicks only.
  const bool label = ReadOnly() && !TabStopWanted();
  Widget()->setAttribute(Qt::WA_TransparentForMouseEvents, label);
  Widget()->setFocusPolicy(label             ? Qt::NoFocus
                           : TabStopWanted() ? Qt::StrongFocus
                                             : Qt::ClickFocus);
}

namespace {

TRect FromQRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// A line edit keeps this many pixels between its frame and its text on either side.
constexpr int kLineEditTextMargin = 2;

}  // namespace

TRect TEdit::TextRect() const {
  auto* edit = static_cast<QLineEdit*>(Widget());
  QStyleOptionFrame option;
  option.initFrom(edit);
  // The rect is worked out for the control's size at the origin, so the result is in the widget's
  // own coordinates.
  option.rect = QRect(0, 0, Width(), Height());
  option.lineWidth = edit->hasFrame()
                         ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                         : 0;
  // The style's contents rect still includes the edit's text margins, so they are taken off here.
  const QRect contents = edit->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                             .marginsRemoved(edit->textMargins());
  // For example, contents starting at x 3 and 100 pixels wide become x 5 and 96 wide.
  return FromQRect(contents.adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0));
}

void TEdit::ApplyText() {
  auto* edit = static_cast<QLineEdit*>(Widget());
  edit->setText(vcl::ToQString(Text()));
  edit->setCursorPosition(0);  // show the start of a long text, as a fresh edit box does
  TellChange();
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  auto* combo = new QComboBox;
  combo->setEditable(true);
  // NoInsert keeps typed text out of the list, so the items stay as SetItems gave them.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // This signal comes for typing and for choosing an item alike; the combo box has no OnChange to
  // raise.
  QObject::connect(combo, &QComboBox::currentTextChanged,
                   [this](const QString& text) { StoreText(vcl::FromQString(text)); });
  AttachWidget(combo);
  SetColor(clWindow);
}

void TComboBox::SetItems(const std::vector<String>& items) {
  items_ = items;
  auto* combo = static_cast<QComboBox*>(Widget());
  // Without the blocker, clear and addItem would change the current text and overwrite the stored
  // text through the signal; the stored text is put back afterwards.
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (const String& item : items_) combo->addItem(vcl::ToQString(item));
  combo->setEditText(vcl::ToQString(Text()));
}

void TComboBox::SetItemHeight(int pixels) {
  itemHeight_ = pixels;
}

void TComboBox::ApplyText() {
  auto* combo = static_cast<QComboBox*>(Widget());
  const QSignalBlocker quiet(combo);
  combo->setEditText(vcl::ToQString(Text()));
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  auto* button = new QPushButton;
  // Clicks go through Click, so a disabled control's OnClick never runs.
  QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
  AttachWidget(button);
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  static_cast<QPushButton*>(Widget())->setDefault(isDefault);
}

void TButton::Click() {
  if (!Enabled() || !OnClick) return;
  vcl::Guarded(this, [this] { OnClick(this); });
}

void TButton::ApplyFont() {
  TWinControl::ApplyFont();
  // Nothing to colour while no widget is attached.
  if (!Widget()) return;
  QPalette palette = Widget()->palette();
  // Set after the base class has applied the font, so this colour wins over the font's.
  palette.setColor(QPalette::ButtonText, vcl::ToQColor(clBtnText));
  Widget()->setPalette(palette);
}

TRect TButton::TextRect() const {
  auto* button = static_cast<QPushButton*>(Widget());
  QStyleOptionButton option;
  option.initFrom(button);
  option.rect = QRect(0, 0, Width(), Height());
  return FromQRect(button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button));
}

void TButton::ApplyText() {
  static_cast<QPushButton*>(Widget())->setText(vcl::ToQString(Text()));
}
