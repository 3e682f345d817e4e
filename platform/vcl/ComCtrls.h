// Track bars.
#pragma once

#include "vcl/Controls.h"

enum class TTickMarks { tmBottomRight, tmTopLeft, tmBoth };

class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  int Position() const { return position_; }
  // Clamped to Min..Max first; OnChange runs when the clamped position differs from the present
  // one, whether a user or the program moved it.
  void SetPosition(int position);
  void SetFrequency(int ticks);
  void SetTickMarks(TTickMarks marks);
  void SetThumbLength(int pixels);
  int ThumbLength() const { return thumbLength_; }
  TNotifyEvent OnChange;

 private:
  void Moved(int position);  // the clamped position differs from the present one

  int min_ = 0, max_ = 10, position_ = 0;
  int thumbLength_ = 20;
};
