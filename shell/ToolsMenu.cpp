// The tools menu: a fourth title after the three designed ones, for everything the bench does
// beyond the designed window. Each item of the form is one row of a table: the sound card's and
// the results', then the block logger's own item, then the experiment's files with the submenu of
// those opened last, then the choices of the whole program with the language's submenu, then the
// program itself. The menu is built in this one place and its texts are written here.
//
// The designed titles fill the bar of the designed window with their blanks, so the tools title
// is a picture as narrow as an icon, which fits beside them in either language; its hint names
// it and its access key, which works as any title's.
#include <span>

#include "shell/AboutDialog.h"
#include "shell/BlockLogging.h"
#include "shell/CalibrationDialog.h"
#include "shell/DeviceDialog.h"
#include "shell/FormParts.h"
#include "shell/GeneratorDialog.h"
#include "shell/SettingsKeys.h"
#include "shell/Unit1.h"

namespace {

constexpr const char* kSeparator = "-";

struct ToolItem {
  const char* name;     // what it is, in words (the designed items are named after their captions)
  const char* caption;  // kSeparator: a separator line
  TMenuItem* TForm1::*item = nullptr;  // none for a separator
  void (TForm1::*click)(TObject* Sender) = nullptr;
  bool check = false;         // a check item, whose mark a click turns over
  const char* shortCut = "";  // keys that click it, as "Ctrl+Q"
  // A check item whose mark is a choice kept for the next runs: the settings key that keeps it and
  // what applies it, at start-up and at once when clicked (in place of a click handler).
  const char* setting = nullptr;
  void (TForm1::*apply)(bool on) = nullptr;
};

// The generator, the sound card, the results and the scope, before the block logger's item.
constexpr ToolItem kToolItems[] = {
    {"GeneratorItem", tk7::TrNoop("&Generátor…"), &TForm1::GeneratorItem,
     &TForm1::GeneratorItemClick, false, "Ctrl+G"},
    {"SoundCardItem", tk7::TrNoop("&Zvuková karta…"), &TForm1::SoundCardItem,
     &TForm1::SoundCardItemClick},
    {"CalibrationItem", tk7::TrNoop("&Kalibrace…"), &TForm1::CalibrationItem,
     &TForm1::CalibrationItemClick},
    {"ResultsItem", tk7::TrNoop("&Výsledky rozmítání…"), &TForm1::ResultsItem,
     &TForm1::ResultsItemClick},
    {"ScopeItem", tk7::TrNoop("Os&ciloskop…"), &TForm1::ScopeItem, &TForm1::ScopeItemClick, false,
     "Ctrl+Shift+O"},
};

// The experiment in use and its file.
constexpr ToolItem kExperimentItems[] = {
    {"ExperimentSeparator", kSeparator},
    {"NewExperimentItem", tk7::TrNoop("&Nový experiment"), &TForm1::NewExperimentItem,
     &TForm1::NewExperimentItemClick},
    {"OpenExperimentItem", tk7::TrNoop("Otevřít e&xperiment…"), &TForm1::OpenExperimentItem,
     &TForm1::OpenExperimentItemClick},
    {"SaveExperimentAsItem", tk7::TrNoop("&Uložit experiment jako…"), &TForm1::SaveExperimentAsItem,
     &TForm1::SaveExperimentAsItemClick},
    {"RecentExperimentsItem", tk7::TrNoop("&Poslední experimenty"), &TForm1::RecentExperimentsItem},
};

// Choices of the whole program, before the language's submenu.
constexpr ToolItem kChoiceItems[] = {
    {"ChoicesSeparator", kSeparator},
    {"PowerSavingItem", tk7::TrNoop("Úsporný &režim"), &TForm1::PowerSavingItem, nullptr, true, "",
     SettingsKey::General::PowerSaving, &TForm1::UsePowerSaving},
};

// A kept choice applies at once and is kept for the next runs.
void ChoiceClicked(TForm1& form, const ToolItem& choice) {
  const bool on = (form.*choice.item)->Checked();
  (form.*choice.apply)(on);
  Application->Settings().WriteBool(choice.setting, on);
}

// The program itself, last.
constexpr ToolItem kProgramItems[] = {
    {"ProgramSeparator", kSeparator},
    {"AboutItem", tk7::TrNoop("&O programu…"), &TForm1::AboutItem, &TForm1::AboutItemClick},
    {"QuitItem", tk7::TrNoop("Kon&ec"), &TForm1::QuitItem, &TForm1::QuitItemClick, false, "Ctrl+Q"},
};

// Three bars, as the menus of many programs are drawn, centred in the picture.
void DrawToolsTitle(TCanvas& canvas) {
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetWidth(2);  // covers the row above each y as well
  const int middle = canvas.Height() / 2;
  for (const int y : {middle - 4, middle, middle + 4}) {
    canvas.MoveTo(2, y);
    canvas.LineTo(canvas.Width() - 2, y);
  }
}

}  // namespace

void TForm1::BuildToolsMenu() {
  ToolsMenu = AddItem(this, MainMenu1->Items(), "ToolsMenu");
  DrawToolsTitle(*ToolsMenu->Bitmap());
  const auto add = [this](std::span<const ToolItem> items) {
    for (const ToolItem& tool : items) {
      TNotifyEvent click;
      if (tool.click) click = [this, handler = tool.click](TObject* s) { (this->*handler)(s); };
      if (tool.setting) click = [this, &tool](TObject*) { ChoiceClicked(*this, tool); };
      TMenuItem* item = AddItem(this, ToolsMenu, tool.name, std::move(click));
      item->SetAutoCheck(tool.check);
      item->SetShortCut(tool.shortCut);
      if (tool.item)
        this->*tool.item = item;
      else
        item->SetCaption(kSeparator);
    }
  };
  add(kToolItems);
  BlockLogging->AddMenuItem(ToolsMenu);
  add(kExperimentItems);
  BuildRecentExperiments();
  add(kChoiceItems);
  // Each language is named in itself, whichever is in force; one of the two is in force.
  LanguageMenu = AddItem(this, ToolsMenu, "LanguageMenu");
  CzechItem = AddItem(this, LanguageMenu, "CzechItem",
                      [this](TObject*) { LanguageChosen(TLanguage::Czech); });
  CzechItem->SetCaption("&Čeština");
  EnglishItem = AddItem(this, LanguageMenu, "EnglishItem",
                        [this](TObject*) { LanguageChosen(TLanguage::English); });
  EnglishItem->SetCaption("&English");
  for (TMenuItem* language : {CzechItem, EnglishItem}) language->SetRadioItem(true);
  add(kProgramItems);
}

void TForm1::ShowToolsMenuTexts() {
  ToolsMenu->SetCaption(tk7::Tr("&Nástroje"));
  //: The tools title's tooltip; the title shows an icon only. The key is the title's access key.
  ToolsMenu->SetHint(
      tk7::Tr("Nástroje (Alt+N): generátor, zvuková karta, kalibrace, výsledky, jazyk…"));
  using Items = std::span<const ToolItem>;
  for (Items items :
       {Items(kToolItems), Items(kExperimentItems), Items(kChoiceItems), Items(kProgramItems)}) {
    for (const ToolItem& tool : items) {
      if (tool.item) (this->*tool.item)->SetCaption(tk7::Tr(tool.caption));
    }
  }
  BlockLogging->ShowMenuText();
  LanguageMenu->SetCaption(tk7::Tr("&Jazyk"));
  CzechItem->SetChecked(CurrentLanguage() == TLanguage::Czech);
  EnglishItem->SetChecked(CurrentLanguage() == TLanguage::English);
}

void TForm1::GeneratorItemClick(TObject*) {
  if (GeneratorDialog == nullptr) GeneratorDialog = Own<TGeneratorDialog>(*this);
  GeneratorDialog->Open();
}

void TForm1::SoundCardItemClick(TObject*) {
  if (DeviceDialog == nullptr) DeviceDialog = Own<TDeviceDialog>(*this);
  DeviceDialog->Open();
}

void TForm1::CalibrationItemClick(TObject*) {
  if (CalibrationDialog == nullptr) CalibrationDialog = Own<TCalibrationDialog>(*this);
  CalibrationDialog->Open();
}

void TForm1::ApplyKeptChoices(const TSettings& settings) {
  for (const ToolItem& choice : kChoiceItems) {
    if (choice.setting) (this->*choice.apply)(settings.ReadBool(choice.setting, false));
  }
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

void TForm1::AboutItemClick(TObject*) {
  if (AboutDialog == nullptr) AboutDialog = Own<TAboutDialog>(Devices);
  AboutDialog->Open();
}

// As the window's close button: the window closes and the program ends.
void TForm1::QuitItemClick(TObject*) {
  Close();
}
