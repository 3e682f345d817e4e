// The ranging routines of the form, one per analog instrument, run by every idle pass.
#include "render/Ranging.h"
#include "shell/Unit1.h"

void TForm1::ShowAmmeter() {
  const std::size_t range = ShowOnDial(*Image1, kAmmeterDial, Ammeter, Ammeter.Reading);
  // Setting a caption repaints the label; only do it when the unit really changes.
  if (Panel11->Caption() != kAmmeterUnits[range]) Panel11->SetCaption(kAmmeterUnits[range]);
}

void TForm1::ShowVoltmeter() {
  ShowOnDial(*Image3, kVoltmeterDial, Voltmeter, Voltmeter.Reading);
}

void TForm1::ShowSourceMeter() {
  if (Source.Suspended == 1) return;
  Source.Reading = SourceReadingOf(Generator.Amplitude, Source.Correction);
  ShowOnDial(*Image2, kSourceDial, Source, Source.Reading);
}
