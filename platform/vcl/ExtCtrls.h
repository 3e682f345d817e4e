// Panels, pictures and timers.
#pragma once

#include <memory>

#include "vcl/Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };
enum class TBorderStyle { bsNone, bsSingle };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  void SetAlignment(TAlignment alignment);
  void SetBevelInner(TBevelCut bevel);
  void SetBevelOuter(TBevelCut bevel);
  void SetBevelWidth(int width);
  void SetBorderStyle(TBorderStyle style);
  ~TPanel() override;
  TRect TextRect() const override;

  struct Look;  // bevels, border and alignment (framework use only)

 protected:
  void ApplyText() override;
  void ApplyColor() override;
  void ApplyFont() override;

 private:
  std::unique_ptr<Look> look_;
};

// A picture: shows its canvas's bitmap. Pictures lie below every windowed control of their parent.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  // The bitmap is made on first use with the picture's size at that moment, at the resolution
  // the picture is shown in: the screen's, times its form's zoom (Forms.h).
  TCanvas* Canvas();
  // Puts the bitmap at the resolution the picture is shown in now, holding the old picture
  // resampled until it is drawn again (framework use: its form calls it when its zoom changes).
  void Rescale();

 private:
  double ShownRatio() const;

  std::unique_ptr<TCanvas> canvas_;
  TCanvas* canvasView_ = nullptr;  // what the widget paints; null until the bitmap exists
  bool updatePending_ = false;     // one repaint is scheduled however many strokes follow
};

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);  // enabled, 1000 ms
  ~TTimer() override;
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TNotifyEvent OnTimer;

 private:
  void Restart();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int interval_ = 1000;
  bool enabled_ = true;
};
