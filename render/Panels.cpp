#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
void TForm1::PaintAmmeterPanel() {}
void TForm1::PaintVoltmeterPanel() {}
void TForm1::PaintSourcePanel() {}
void TForm1::PaintSparePanel() {}
void TForm1::PaintBottomStrip() {}
