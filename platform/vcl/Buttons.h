// Speed buttons.
#pragma once

#include "vcl/Controls.h"

class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  TNotifyEvent OnClick;
  void Click();  // as a user's click: nothing while disabled

 protected:
  void ApplyText() override;
};
