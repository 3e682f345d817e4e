// A box of text of several lines that the user types into, such as notes; lines are separated by
// "\n" in its text.
#pragma once

#include "vcl/StdCtrls.h"

class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* AOwner);

 protected:
  void ApplyText() override;
  void ApplyReadOnly() override;
};
