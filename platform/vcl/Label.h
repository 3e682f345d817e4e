// Static text on a form: a label in its parent's colour, drawn in its own font.
#pragma once

#include "vcl/Controls.h"

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);
  // A long text breaks between words onto the next lines of the label instead of being cut.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  // With AutoSize the label's height follows its text: as many lines as the text takes at the
  // label's width.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  void SetAlignment(TAlignment alignment);
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void ApplyText() override;
  void ApplyFont() override;
  bool WrapsText() const override { return wordWrap_; }

 private:
  void FitHeight();

  bool wordWrap_ = false;
  bool autoSize_ = false;
};
