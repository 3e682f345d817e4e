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
