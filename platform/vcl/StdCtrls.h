// Edit boxes, drop-down lists and push buttons.
#pragma once

#include <vector>

#include "vcl/Controls.h"

// What the boxes a user types into share: a text that may be made read-only, and the event of its
// change.
class TCustomEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // Raised when the text changes, whether the user typed or the program set it.
  TNotifyEvent OnChange;

 protected:
  virtual void ApplyReadOnly() = 0;
  // Raises OnChange if the text differs from the one it was last raised for.
  void TellChange();

 private:
  bool readOnly_ = false;
  String told_;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner);
  TRect TextRect() const override;

 protected:
  void ApplyText() override;
  void ApplyReadOnly() override;
};

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  const std::vector<String>& Items() const { return items_; }
  void SetItems(const std::vector<String>& items);
  void SetItemHeight(int pixels);
  int ItemHeight() const { return itemHeight_; }

 protected:
  void ApplyText() override;

 private:
  std::vector<String> items_;
  int itemHeight_ = 16;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  TRect TextRect() const override;
  TNotifyEvent OnClick;
  void Click();  // as a user's click: nothing while disabled

 protected:
  void ApplyText() override;
  // A push button draws its caption in the system's button-text colour, whatever its font's
  // colour (a button that takes the yellow font of its form still reads black on grey).
  void ApplyFont() override;

 private:
  bool default_ = false;
};
