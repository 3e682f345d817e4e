// The tools menu: a fourth title after the three designed ones, for everything the bench does
// beyond the designed window. Each item of the form is one row of the table; the sweep results
// add their own items after them, and the language's submenu comes last. The menu is built in
// this one place and its texts are written here.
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
    {"Zvukovkarta1", tk7::TrNoop("Zvuková karta…"), &TForm1::Zvukovkarta1,
     &TForm1::Zvukovkarta1Click},
    {"Kalibrace1", tk7::TrNoop("Kalibrace…"), &TForm1::Kalibrace1, &TForm1::Kalibrace1Click},
};

}  // namespace

void TForm1::BuildToolsMenu() {
  Nstroje1 = AddItem(this, MainMenu1->Items(), "Nstroje1");
  for (const ToolItem& tool : kToolItems) {
    this->*tool.item = AddItem(this, Nstroje1, tool.name,
                               [this, click = tool.click](TObject* s) { (this->*click)(s); });
  }
  SweepResults->AddMenuItems(Nstroje1);
  // Each language is named in itself, whichever is in force.
  Jazyk1 = AddItem(this, Nstroje1, "Jazyk1");
  etina1 = AddItem(this, Jazyk1, "etina1", [this](TObject*) { LanguageChosen(TLanguage::Czech); });
  etina1->SetCaption("Čeština");
  English1 =
      AddItem(this, Jazyk1, "English1", [this](TObject*) { LanguageChosen(TLanguage::English); });
  English1->SetCaption("English");
}

void TForm1::ShowToolsMenuTexts() {
  Nstroje1->SetCaption(tk7::Tr("&Nástroje"));
  for (const ToolItem& tool : kToolItems) (this->*tool.item)->SetCaption(tk7::Tr(tool.caption));
  SweepResults->ShowMenuTexts();
  Jazyk1->SetCaption(tk7::Tr("Jazyk"));
  etina1->SetChecked(CurrentLanguage() == TLanguage::Czech);
  English1->SetChecked(CurrentLanguage() == TLanguage::English);
}

void TForm1::Zvukovkarta1Click(TObject*) {
  if (DeviceDialog == nullptr) DeviceDialog = Own<TDeviceDialog>(*this);
  DeviceDialog->Open();
}

void TForm1::Kalibrace1Click(TObject*) {
  if (CalibrationDialog == nullptr) CalibrationDialog = Own<TCalibrationDialog>(*this);
  CalibrationDialog->Open();
}

// The choice applies at once, to every window, and is kept for the next runs. Without its
// catalogue English cannot be shown: the texts stay Czech and the user is told.
void TForm1::LanguageChosen(TLanguage language) {
  Application->Settings().WriteString(SettingsKey::General::Language, LanguageCode(language));
  if (!Application->SetLanguage(language)) {
    Application->ShowException(
        tk7::Tr("Katalog textů v jazyce „%1“ nebyl nalezen (tk7bench_%1.qm); texty zůstávají "
                "české.",
                {LanguageCode(language)}));
  }
}
