#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
void TForm1::DrawAmmeterPointer() {}
void TForm1::DrawVoltmeterPointer() {}
void TForm1::DrawSourcePointer() {}
