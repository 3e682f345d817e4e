#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
void TForm1::DrawAmmeterFace1() {}
void TForm1::DrawAmmeterFace2() {}
void TForm1::DrawAmmeterFace3() {}
void TForm1::DrawAmmeterFace4() {}
void TForm1::DrawAmmeterFace5() {}
void TForm1::DrawAmmeterFace6() {}
void TForm1::DrawAmmeterFace7() {}
void TForm1::DrawVoltmeterFace1() {}
void TForm1::DrawVoltmeterFace2() {}
void TForm1::DrawVoltmeterFace3() {}
void TForm1::DrawVoltmeterFace4() {}
void TForm1::DrawVoltmeterFace5() {}
void TForm1::DrawSourceFace1() {}
void TForm1::DrawSourceFace2() {}
void TForm1::DrawSourceFace3() {}
void TForm1::DrawSourceFace4() {}
void TForm1::DrawSourceFace5() {}
