/*
 * Shows a speed button as a Qt tool button with its text under the icon; a click reaches OnClick
 * through Click, only while enabled.
 */
#include "vcl/Buttons.h"

#include <QToolButton>

#include "vcl/Bridge.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner) {
  auto* button = new QToolButton;
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  QObject::connect(button, &QToolButton::clicked, [this] { Click(); });
  AttachWidget(button);
}

void TSpeedButton::Click() {
  if (!Enabled() || !OnClick) return;
  // Guarded sends anything the handler throws to the application's error box instead of back into
  // Qt.
  vcl::Guarded(this, [this] { OnClick(this); });
}

void TSpeedButton::ApplyText() {
  static_cast<QToolButton*>(Widget())->setText(vcl::ToQString(Text()));
}
