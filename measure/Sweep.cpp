#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
void TForm1::automat1Click(TObject*) {}
void TForm1::Button203Click(TObject*) {}
void TForm1::Timer1Timer(TObject*) {}
void TForm1::Button204Click(TObject*) {}
