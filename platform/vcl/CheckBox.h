// A check box with its caption.
#pragma once

#include "vcl/Controls.h"

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  bool Checked() const { return checked_; }
  // Raises OnClick when the state changes, whether the user or the program changed it.
  void SetChecked(bool checked);
  TNotifyEvent OnClick;
  void Click();  // as a user's click: toggles, nothing while disabled

 protected:
  void ApplyText() override;

 private:
  bool checked_ = false;
};
