/*
 * Wraps a Qt check box so that checked_ holds the state and SetChecked is the one path to it,
 * whether a user's toggle or a program's call. OnClick runs once per real change.
 */
#include "vcl/CheckBox.h"

#include <QCheckBox>

#include "vcl/Bridge.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  auto* box = new QCheckBox;
  QObject::connect(box, &QCheckBox::toggled, [this](bool checked) { SetChecked(checked); });
  AttachWidget(box);
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  auto* box = static_cast<QCheckBox*>(Widget());
  // Signals are blocked so that setting the box does not come back through toggled.
  const QSignalBlocker quiet(box);
  box->setChecked(checked);
  if (OnClick) vcl::Guarded(this, [this] { OnClick(this); });
}

void TCheckBox::Click() {
  if (Enabled()) SetChecked(!checked_);
}

void TCheckBox::ApplyText() {
  static_cast<QCheckBox*>(Widget())->setText(vcl::ToQString(Text()));
}
