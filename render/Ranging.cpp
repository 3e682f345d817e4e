#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
void TForm1::ShowAmmeter() {}
void TForm1::ShowVoltmeter() {}
void TForm1::ShowSourceMeter() {}
