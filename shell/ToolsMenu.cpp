// The tools menu: a fourth title after the three designed ones, for everything the bench does
// beyond the designed window. Each item of the form is one row of the table; the sweep results
// add their own items after them. The menu is built in this one place.
#include "shell/CalibrationDialog.h"
#include "shell/DeviceDialog.h"
#include "shell/FormParts.h"
#include "shell/SweepResults.h"
#include "shell/Unit1.h"

namespace {

struct ToolItem {
  const char* name;  // after the caption without diacritics or blanks, as the designed items
  const char* caption;
  TMenuItem* TForm1::*item;
  void (TForm1::*click)(TObject* Sender);
};

constexpr ToolItem kToolItems[] = {
    {"Zvukovkarta1", "Zvuková karta…", &TForm1::Zvukovkarta1, &TForm1::Zvukovkarta1Click},
    {"Kalibrace1", "Kalibrace…", &TForm1::Kalibrace1, &TForm1::Kalibrace1Click},
};

}  // namespace

void TForm1::BuildToolsMenu() {
  Nstroje1 = AddItem(this, MainMenu1->Items(), "Nstroje1", "&Nástroje");
  for (const ToolItem& tool : kToolItems) {
    this->*tool.item = AddItem(this, Nstroje1, tool.name, tool.caption,
                               [this, click = tool.click](TObject* s) { (this->*click)(s); });
  }
  SweepResults->AddMenuItems(Nstroje1);
}

void TForm1::Zvukovkarta1Click(TObject*) {
  if (DeviceDialog == nullptr) DeviceDialog = Own<TDeviceDialog>(*this);
  DeviceDialog->Open();
}

void TForm1::Kalibrace1Click(TObject*) {
  if (CalibrationDialog == nullptr) CalibrationDialog = Own<TCalibrationDialog>(*this);
  CalibrationDialog->Open();
}
