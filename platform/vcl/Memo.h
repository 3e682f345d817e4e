// A box of text of several lines that the user types into, such as notes.
#pragma once

#include "vcl/Controls.h"

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* AOwner);
  // Lines are separated by "\n" in Text.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // Raised when the text changes, whether the user typed or the program set it.
  TNotifyEvent OnChange;

 protected:
  void ApplyText() override;

 private:
  void TellChange();

  bool readOnly_ = false;
  String told_;  // the text OnChange was last raised for
};
