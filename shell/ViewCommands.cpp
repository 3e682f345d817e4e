// The view commands of the three instrument menus. Each command switches the controls, repaints or
// redraws the instrument's picture and sets the flags through which the idle cycle decides what to
// draw; the steps run in a fixed order because painters and ranging routines read the flags set
// by the steps before them.
#include "shell/GeneratorReadouts.h"
#include "shell/Unit1.h"

namespace {

// The amplitude and frequency sliders with the amplitude caption: every source mode but the
// hidden one shows them.
void ShowGeneratorSliders(TForm1& form) {
  form.TrackBar1->Show();
  form.Edit2->Show();
  form.TrackBar2->Show();
}

void HideSourceDigitPanels(TForm1& form) {
  form.Panel4->Hide();
  form.Panel5->Hide();
  form.Panel6->Hide();
}

// Everything of the frequency view but the sweep panel, which the sweep panel's command shows.
void ShowSourceWithFrequency(TForm1& form) {
  form.digitlnvoltmetrstdavhozdroje50Hz1->SetDefault(true);
  form.Image5->Hide();
  form.Panel10->Hide();
  form.PaintSourcePanel();
  form.Source.Off = 1;
  ShowGeneratorSliders(form);
  form.Panel4->Hide();
  form.Source.Suspended = 1;
  form.Panel5->Show();
  form.Panel6->Show();
}

}  // namespace

// Voltmeter.

void TForm1::rukovstejnosmrnvoltmetr1Click(TObject*) {
  // Already analog: the face is redrawn below, but the old pointer would stay beside the new one
  // in the pointer track, which the face does not cover. A fresh background removes it.
  if (Voltmeter.Off == 0) PaintVoltmeterPanel();
  rukovstejnosmrnvoltmetr1->SetDefault(true);
  Voltmeter.Reading = 0;
  Voltmeter.ScaleFlags.fill(0);
  Voltmeter.PointerShownX = 0;
  Voltmeter.PointerX = 0;
  Voltmeter.Off = 0;
  // With the reading at 0 this draws the lowest range's face and its pointer now; the next idle
  // pass measures again and moves to the measured range.
  ShowVoltmeter();
  Panel2->Hide();
}

void TForm1::rukovstdavvoltmetr1Click(TObject*) {
  Voltmeter.Off = 1;
  PaintVoltmeterPanel();
  Panel2->Show();
  rukovstdavvoltmetr1->SetDefault(true);
}

// Hiding keeps the menu's bold mark on the form the voltmeter was last shown in.
void TForm1::NEZOBRAZITVOLTMETR1Click(TObject*) {
  Panel2->Hide();
  PaintVoltmeterPanel();
  Voltmeter.Off = 1;
}

// Ammeter.

void TForm1::rukovstejnosmrnamprmetr1Click(TObject*) {
  // Same reason as the voltmeter's: no stale pointer next to the redrawn one.
  if (Ammeter.Off == 0) PaintAmmeterPanel();
  rukovstejnosmrnamprmetr1->SetDefault(true);
  Panel3->Hide();
  Ammeter.ScaleFlags.fill(0);
  Ammeter.PointerShownX = 0;
  Ammeter.PointerX = 0;
  Ammeter.Off = 0;
  // Draws the face of the present reading's range and the pointer at once, without waiting for a
  // range change.
  ShowAmmeter();
}

void TForm1::digitlnstdavamprmetr50Hz1Click(TObject*) {
  digitlnstdavamprmetr50Hz1->SetDefault(true);
  PaintAmmeterPanel();
  Panel3->Show();
  Ammeter.Off = 1;
}

void TForm1::NEZOBRAZITAMPRMETR1Click(TObject*) {
  NEZOBRAZITAMPRMETR1->SetDefault(true);
  Panel3->Hide();
  PaintAmmeterPanel();
  Ammeter.Off = 1;
}

// Source voltmeter.

void TForm1::zobrazitvoltmetrstejnosmrnhozdroje3Click(TObject*) {
  // Same reason as the voltmeter's; only a running analog source has a pointer on its picture.
  if (Source.Off == 0 && Source.Suspended == 0) PaintSourcePanel();
  zobrazitvoltmetrstejnosmrnhozdroje3->SetDefault(true);
  Image5->Hide();
  Panel10->Hide();
  Source.Off = 0;
  HideSourceDigitPanels(*this);
  ShowGeneratorSliders(*this);
  Source.Suspended = 0;
  Source.ScaleFlags.fill(0);
  Source.PointerX = 0;
  Source.PointerShownX = 0;
  // The lowest range's face for now (the pointer stays undrawn, both positions being 0); the next
  // idle pass draws the face of the present source voltage and its pointer.
  DrawSourceFace1();
  DrawSourcePointer();
  Panel215->Hide();
}

void TForm1::digitlnvoltmetrstejnosmrnhozdroje2Click(TObject*) {
  Source.Suspended = 1;
  digitlnvoltmetrstejnosmrnhozdroje2->SetDefault(true);
  Image5->Hide();
  Source.Off = 1;
  PaintSourcePanel();
  ShowGeneratorSliders(*this);
  HideSourceDigitPanels(*this);
  Panel10->Show();
  Panel215->Hide();
}

// The source voltage beside the frequency, without the sweep panel here and with it below.
void TForm1::digitlnvoltmetrstdavhozdroje50Hz1Click(TObject*) {
  ShowSourceWithFrequency(*this);
  Panel215->Hide();
}

// The sweep panel's command marks the frequency view's item: the panel is that view plus the
// panel. Its displays show the present amplitude at once.
void TForm1::automat1Click(TObject*) {
  ShowSourceWithFrequency(*this);
  Panel215->Show();
  ShowSourceVoltage(*this);
}

// Hiding leaves the sliders and the menu's bold mark as they were. A running sweep goes on; only
// its panel is hidden.
void TForm1::zobrazitvoltmetrstejnosmrnhozdroje4Click(TObject*) {
  HideSourceDigitPanels(*this);
  Panel10->Hide();
  Image5->Show();
  PaintSourcePanel();
  Source.Off = 0;
  Source.Suspended = 1;
  Panel215->Hide();
}
