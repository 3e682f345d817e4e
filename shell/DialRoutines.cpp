// The form's named routines for each face and each pointer of the three dials. Ranging draws
// through the same two routines, DrawFace and MovePointer, naming the face by its range.
#include "render/Faces.h"
#include "render/Pointers.h"
#include "shell/Unit1.h"

void TForm1::DrawAmmeterFace1() {
  DrawFace(*Image1, kAmmeterDial, 0);
}
void TForm1::DrawAmmeterFace2() {
  DrawFace(*Image1, kAmmeterDial, 1);
}
void TForm1::DrawAmmeterFace3() {
  DrawFace(*Image1, kAmmeterDial, 2);
}
void TForm1::DrawAmmeterFace4() {
  DrawFace(*Image1, kAmmeterDial, 3);
}
void TForm1::DrawAmmeterFace5() {
  DrawFace(*Image1, kAmmeterDial, 4);
}
void TForm1::DrawAmmeterFace6() {
  DrawFace(*Image1, kAmmeterDial, 5);
}
void TForm1::DrawAmmeterFace7() {
  DrawFace(*Image1, kAmmeterDial, 6);
}
void TForm1::DrawVoltmeterFace1() {
  DrawFace(*Image3, kVoltmeterDial, 0);
}
void TForm1::DrawVoltmeterFace2() {
  DrawFace(*Image3, kVoltmeterDial, 1);
}
void TForm1::DrawVoltmeterFace3() {
  DrawFace(*Image3, kVoltmeterDial, 2);
}
void TForm1::DrawVoltmeterFace4() {
  DrawFace(*Image3, kVoltmeterDial, 3);
}
void TForm1::DrawVoltmeterFace5() {
  DrawFace(*Image3, kVoltmeterDial, 4);
}
void TForm1::DrawSourceFace1() {
  DrawFace(*Image2, kSourceDial, 0);
}
void TForm1::DrawSourceFace2() {
  DrawFace(*Image2, kSourceDial, 1);
}
void TForm1::DrawSourceFace3() {
  DrawFace(*Image2, kSourceDial, 2);
}
void TForm1::DrawSourceFace4() {
  DrawFace(*Image2, kSourceDial, 3);
}
void TForm1::DrawSourceFace5() {
  DrawFace(*Image2, kSourceDial, 4);
}

void TForm1::DrawAmmeterPointer() {
  MovePointer(*Image1, kAmmeterDial, Ammeter.PointerX, Ammeter.PointerShownX);
}
void TForm1::DrawVoltmeterPointer() {
  MovePointer(*Image3, kVoltmeterDial, Voltmeter.PointerX, Voltmeter.PointerShownX);
}
// While the source voltmeter is suspended its pointer is left alone.
void TForm1::DrawSourcePointer() {
  if (Source.Suspended == 1) return;
  MovePointer(*Image2, kSourceDial, Source.PointerX, Source.PointerShownX);
}
