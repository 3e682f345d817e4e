// The tools menu: a fourth title after the three designed ones, for everything the bench does
// beyond the designed window. Each item of the form is one row of a table: the sound card's, then
// the sweep results' own items, then the program's. The menu is built in this one place.
#include <span>

#include "shell/AboutDialog.h"
#include "shell/CalibrationDialog.h"
#include "shell/DeviceDialog.h"
#include "shell/FormParts.h"
#include "shell/SweepResults.h"
#include "shell/Unit1.h"

namespace {

struct ToolItem {
  const char* name;     // after the caption without diacritics or blanks, as the designed items
  const char* caption;  // "-": a separator line
  TMenuItem* TForm1::*item = nullptr;  // none for a separator
  void (TForm1::*click)(TObject* Sender) = nullptr;
  bool check = false;         // a check item, whose mark a click turns over
  const char* shortCut = "";  // keys that click it, as "Ctrl+Q"
};

// The sound card, before the sweep results' items.
constexpr ToolItem kToolItems[] = {
    {"Zvukovkarta1", "Zvuková karta…", &TForm1::Zvukovkarta1, &TForm1::Zvukovkarta1Click},
    {"Kalibrace1", "Kalibrace…", &TForm1::Kalibrace1, &TForm1::Kalibrace1Click},
};

// Choices of the whole program and the program itself, after them.
constexpr ToolItem kProgramItems[] = {
    {"N1", "-"},
    {"spornreim1", "Úsporný režim", &TForm1::spornreim1, &TForm1::spornreim1Click, true},
    {"N2", "-"},
    {"Oprogramu1", "O programu…", &TForm1::Oprogramu1, &TForm1::Oprogramu1Click},
    {"Konec1", "Konec", &TForm1::Konec1, &TForm1::Konec1Click, false, "Ctrl+Q"},
};

}  // namespace

void TForm1::BuildToolsMenu() {
  Nstroje1 = AddItem(this, MainMenu1->Items(), "Nstroje1", "&Nástroje");
  const auto add = [this](std::span<const ToolItem> items) {
    for (const ToolItem& tool : items) {
      TNotifyEvent click;
      if (tool.click) click = [this, handler = tool.click](TObject* s) { (this->*handler)(s); };
      TMenuItem* item = AddItem(this, Nstroje1, tool.name, tool.caption, std::move(click));
      item->SetAutoCheck(tool.check);
      item->SetShortCut(tool.shortCut);
      if (tool.item) this->*tool.item = item;
    }
  };
  add(kToolItems);
  SweepResults->AddMenuItems(Nstroje1);
  add(kProgramItems);
}

void TForm1::Zvukovkarta1Click(TObject*) {
  if (DeviceDialog == nullptr) DeviceDialog = Own<TDeviceDialog>(*this);
  DeviceDialog->Open();
}

void TForm1::Kalibrace1Click(TObject*) {
  if (CalibrationDialog == nullptr) CalibrationDialog = Own<TCalibrationDialog>(*this);
  CalibrationDialog->Open();
}

// The choice applies at once and is kept for the next run.
void TForm1::spornreim1Click(TObject*) {
  UsePowerSaving(spornreim1->Checked());
  Application->Settings().WriteBool(SettingsKey::General::PowerSaving, PowerSaving);
}

void TForm1::Oprogramu1Click(TObject*) {
  if (AboutDialog == nullptr) AboutDialog = Own<TAboutDialog>();
  AboutDialog->Open();
}

// As the window's close button: the window closes and the program ends.
void TForm1::Konec1Click(TObject*) {
  Close();
}
