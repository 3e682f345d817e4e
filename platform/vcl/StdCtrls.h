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

// An edit that is read-only and no tab stop is a label in the look of an edit box: neither Tab
// nor a click gives it the focus (a click goes to what lies under it), so nothing can be typed
// into it or selected.
class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner);
  // Selects the whole text, so that what is typed next replaces it.
  void SelectAll();
  TRect TextRect() const override;

 protected:
  void ApplyText() override;
  void ApplyReadOnly() override;
  void ApplyTabStop() override;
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
  // In a dialog, Enter clicks the default button unless a button has the focus (Forms.h).
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  // In a dialog, Escape clicks the cancel button.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }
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
  bool cancel_ = false;
};
