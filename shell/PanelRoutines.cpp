// The panel painters of the form: each repaints the window, then strokes its picture's
// background.
#include "render/Panels.h"
#include "shell/Unit1.h"

void TForm1::PaintAmmeterPanel() {
  Repaint();
  StrokeMeterFrame(*Image1, kAmmeterDial.Tint);
}

void TForm1::PaintVoltmeterPanel() {
  Repaint();
  StrokeMeterFrame(*Image3, kVoltmeterDial.Tint);
}

void TForm1::PaintSourcePanel() {
  Repaint();
  StrokeMeterFrame(*Image2, kSourceDial.Tint);
  StrokeSourceStrip(*Image4);
}

void TForm1::PaintSparePanel() {
  StrokeSpareFrame(*Image6);
}

void TForm1::PaintBottomStrip() {
  StrokeBottomStrip(*Image5);
}

// The window was enlarged or brought back: every picture is at the new resolution, holding its
// old picture resampled. The frames are painted again there, and each dial that shows a pointer
// forgets its face and pointer, so the next idle pass draws them sharp.
void TForm1::FormZoom(TObject* /*Sender*/) {
  PaintAmmeterPanel();
  PaintVoltmeterPanel();
  PaintSourcePanel();
  PaintBottomStrip();
  Ammeter.ScaleFlags.fill(0);
  Voltmeter.ScaleFlags.fill(0);
  Source.ScaleFlags.fill(0);
  Ammeter.PointerShownX = 0;
  Voltmeter.PointerShownX = 0;
  Source.PointerShownX = 0;
}
