// The tools menu: a fourth title after the three designed ones, for everything the bench does
// beyond the designed window. Each item of the form is one row of a table: the sound card's and
// the results', then the block logger's own item, then the choices of the whole program with the
// language's submenu, then the program itself. The menu is built in this one place and its texts
// are written here.
#include <span>

#include "shell/AboutDialog.h"
#include "shell/BlockLogging.h"
#include "shell/CalibrationDialog.h"
#include "shell/DeviceDialog.h"
#include "shell/FormParts.h"
#include "shell/SettingsKeys.h"
#include "shell/Unit1.h"

namespace {

constexpr const char* kSeparator = "-";

struct ToolItem {
  const char* name;     // after the caption without diacritics or blanks, as the designed items
  const char* caption;  // kSeparator: a separator line
  TMenuItem* TForm1::*item = nullptr;  // none for a separator
  void (TForm1::*click)(TObject* Sender) = nullptr;
  bool check = false;         // a check item, whose mark a click turns over
  const char* shortCut = "";  // keys that click it, as "Ctrl+Q"
};

// The sound card, the results and the scope, before the block logger's item.
constexpr ToolItem kToolItems[] = {
    {"Zvukovkarta1", tk7::TrNoop("Zvuková karta…"), &TForm1::Zvukovkarta1,
     &TForm1::Zvukovkarta1Click},
    {"Kalibrace1", tk7::TrNoop("Kalibrace…"), &TForm1::Kalibrace1, &TForm1::Kalibrace1Click},
    {"Vsledkyrozmtn1", tk7::TrNoop("Výsledky rozmítání…"), &TForm1::Vsledkyrozmtn1,
     &TForm1::Vsledkyrozmtn1Click},
    {"ScopeItem", tk7::TrNoop("Osciloskop…"), &TForm1::ScopeItem, &TForm1::ScopeItemClick, false,
     "Ctrl+Shift+O"},
};

// Choices of the whole program, before the language's submenu.
constexpr ToolItem kChoiceItems[] = {
    {"N1", kSeparator},
    {"spornreim1", tk7::TrNoop("Úsporný režim"), &TForm1::spornreim1, &TForm1::spornreim1Click,
     true},
};

// The program itself, last.
constexpr ToolItem kProgramItems[] = {
    {"N2", kSeparator},
    {"Oprogramu1", tk7::TrNoop("O programu…"), &TForm1::Oprogramu1, &TForm1::Oprogramu1Click},
    {"Konec1", tk7::TrNoop("Konec"), &TForm1::Konec1, &TForm1::Konec1Click, false, "Ctrl+Q"},
};

}  // namespace

void TForm1::BuildToolsMenu() {
  Nstroje1 = AddItem(this, MainMenu1->Items(), "Nstroje1");
  const auto add = [this](std::span<const ToolItem> items) {
    for (const ToolItem& tool : items) {
      TNotifyEvent click;
      if (tool.click) click = [this, handler = tool.click](TObject* s) { (this->*handler)(s); };
      TMenuItem* item = AddItem(this, Nstroje1, tool.name, std::move(click));
      item->SetAutoCheck(tool.check);
      item->SetShortCut(tool.shortCut);
      if (tool.item)
        this->*tool.item = item;
      else
        item->SetCaption(kSeparator);
    }
  };
  add(kToolItems);
  BlockLogging->AddMenuItem(Nstroje1);
  add(kChoiceItems);
  // Each language is named in itself, whichever is in force.
  Jazyk1 = AddItem(this, Nstroje1, "Jazyk1");
  etina1 = AddItem(this, Jazyk1, "etina1", [this](TObject*) { LanguageChosen(TLanguage::Czech); });
  etina1->SetCaption("Čeština");
  English1 =
      AddItem(this, Jazyk1, "English1", [this](TObject*) { LanguageChosen(TLanguage::English); });
  English1->SetCaption("English");
  add(kProgramItems);
}

void TForm1::ShowToolsMenuTexts() {
  Nstroje1->SetCaption(tk7::Tr("&Nástroje"));
  using Items = std::span<const ToolItem>;
  for (Items items : {Items(kToolItems), Items(kChoiceItems), Items(kProgramItems)}) {
    for (const ToolItem& tool : items) {
      if (tool.item) (this->*tool.item)->SetCaption(tk7::Tr(tool.caption));
    }
  }
  BlockLogging->ShowMenuText();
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

// The choice applies at once and is kept for the next run.
void TForm1::spornreim1Click(TObject*) {
  UsePowerSaving(spornreim1->Checked());
  Application->Settings().WriteBool(SettingsKey::General::PowerSaving, PowerSaving);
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

void TForm1::Oprogramu1Click(TObject*) {
  if (AboutDialog == nullptr) AboutDialog = Own<TAboutDialog>(Devices);
  AboutDialog->Open();
}

// As the window's close button: the window closes and the program ends.
void TForm1::Konec1Click(TObject*) {
  Close();
}
