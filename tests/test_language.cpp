// The bench in English and in the designed Czech: which language a run takes (the user's
// languages as the locale gives them, --language, the menu's stored choice), every text of every
// window in English, each English text fitting its control in the control's font, and a change
// of language in the menu applying to every window at once and back to the designed texts.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#include "DutModel.h"
#include "RunningForm.h"
#include "ScopedVariable.h"
#include "shell/CalibrationDialog.h"
#include "shell/DeviceDialog.h"
#include "shell/GeneratorDialog.h"
#include "shell/ProgramStart.h"
#include "shell/ResultsForm.h"
#include "shell/SettingsKeys.h"
#include "winmm/sim/SimMixer.h"

namespace {

using enum TLanguage;

// --- which language a run takes ------------------------------------------------------------

TEST(LanguageChoice, TheFirstPreferredLanguageWithACatalogueElseTheDesignedCzech) {
  struct Case {
    std::vector<String> languages;  // as Qt lists the locale's: LANGUAGE's, or LC_ALL's...
    TLanguage expected;
  };
  const Case cases[] = {
      {{"en-US", "en-Latn-US", "en"}, English},
      {{"en-GB"}, English},
      {{"en"}, English},
      {{"cs-CZ", "cs-Latn-CZ", "cs"}, Czech},
      {{"sk-SK", "sk-Latn-SK", "sk"}, Czech},
      {{"C"}, Czech},
      {{"POSIX"}, Czech},
      {{"de-DE", "de-Latn-DE", "de"}, Czech},  // no catalogue: the design
      {{"de", "en"}, English},                 // LANGUAGE=de:en, the first with a catalogue
      {{"cs", "en"}, Czech},
      {{"sk", "en"}, Czech},
      {{"fr", "C"}, Czech},
      {{"enx", "eo"}, Czech},  // neither is English
      {{}, Czech},
  };
  for (const Case& c : cases) {
    String shown;
    for (const String& language : c.languages) shown += language + " ";
    EXPECT_EQ(LanguageOfPreferences(c.languages), c.expected) << shown;
  }
}

// --language chooses for the run, else the menu's stored choice, else the locale.
TEST(LanguageChoice, TheCommandLineBeatsTheStoredChoiceWhichBeatsTheLocale) {
  const TempFolder temp{"tk7bench-language"};
  struct Case {
    std::vector<const char*> arguments;
    const char* stored;                 // general/language in the settings file; null: none
    std::optional<TLanguage> expected;  // nullopt: the locale's
  };
  const Case cases[] = {
      {{}, nullptr, std::nullopt},
      {{}, "en", English},
      {{}, "cs", Czech},
      {{}, "de", std::nullopt},  // not a language of ours: the locale decides
      {{"--language", "en"}, "cs", English},
      {{"--language", "cs"}, "en", Czech},
      {{"--language=en"}, nullptr, English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + " stored " + (c.stored ? c.stored : "-"));
    const auto file = temp.Path() / "tk7bench.conf";
    std::filesystem::remove(file);
    if (c.stored) TSettings(file.string()).WriteString(SettingsKey::General::Language, c.stored);
    const TSettings settings(file.string());
    std::vector<char*> argv{const_cast<char*>("tk7bench-test")};
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    TProgramCommandLine commandLine(TProgramUse::Tool, "tk7bench-test", "");
    ASSERT_TRUE(commandLine.Parse(static_cast<int>(argv.size()), argv.data()));
    EXPECT_EQ(StartingLanguage(commandLine, settings), c.expected.value_or(LocaleLanguage()));
  }
  UseLanguage(Czech);  // reading the command line put its language in force
}

TEST(LanguageChoice, TrFillsTheValuesWhereverTheTranslationPutsThem) {
  ASSERT_TRUE(UseLanguage(English));
  EXPECT_EQ(tk7::Tr("frekvence [%1Hz]", {"100"}), "frequency [100Hz]");
  EXPECT_EQ(tk7::Tr("|Z| min %1 při %2 Hz, max %3 při %4 Hz", {"1 Ω", "50", "2 Ω", "%1"}),
            "|Z| min 1 Ω at 50 Hz, max 2 Ω at %1 Hz")
      << "a value is not searched for markers again";
  EXPECT_EQ(tk7::Tr("text, který katalog nezná"), "text, který katalog nezná");
  ASSERT_TRUE(UseLanguage(Czech));
  EXPECT_EQ(tk7::Tr("frekvence [%1Hz]", {"100"}), "frekvence [100Hz]");
  EXPECT_EQ(CurrentLanguage(), Czech);
}

// Qt's own texts, of the file dialogs the logger and the exports open, speak the bench's language:
// Czech from Qt's Czech catalogue, English as Qt writes them.
TEST(LanguageChoice, QtsOwnTextsFollowTheLanguage) {
  const auto shown = [] {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    for (const char* name : {"fileNameLabel", "fileTypeLabel"})
      texts << dialog.findChild<QLabel*>(name)->text();
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
      texts << button->text();
    return texts.join(" | ").toStdString();
  };
  ASSERT_TRUE(UseLanguage(Czech));
  EXPECT_EQ(shown(), "Název &souboru: | Soubory typu: | &Uložit | Zrušit");
  ASSERT_TRUE(UseLanguage(English));
  EXPECT_EQ(shown(), "File &name: | Files of type: | &Save | Cancel");
  ASSERT_TRUE(UseLanguage(Czech));
}

// --- the windows in English ----------------------------------------------------------------

// A text a user reads and where it is shown.
struct ShownText {
  TControl* control;  // null for a menu item
  TMenuItem* item;    // null for a control
  String where, text;
};

// Every text of every window of the program: the controls' texts, the menus' captions and the
// hints of both (a hint has neither control nor item: it fills no room of theirs).
std::vector<ShownText> ShownTexts() {
  std::vector<ShownText> texts;
  for (TForm* form : AllForms()) {
    texts.push_back({form, nullptr, form->Name(), form->Caption()});
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* component = form->Components(i);
      const String where = form->Name() + "." + component->Name();
      if (dynamic_cast<TForm*>(component) != nullptr) continue;
      String hint;
      if (auto* control = dynamic_cast<TControl*>(component)) {
        if (!control->Text().empty()) texts.push_back({control, nullptr, where, control->Text()});
        hint = control->Hint();
      } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
        if (!item->Caption().empty()) texts.push_back({nullptr, item, where, item->Caption()});
        hint = item->Hint();
      }
      if (!hint.empty()) texts.push_back({nullptr, nullptr, where + ".hint", hint});
    }
  }
  return texts;
}

// Words of the design that carry no diacritic, so that the check for Czech letters misses them.
bool LooksCzech(const String& text) {
  for (const char* letters : {"á", "č", "ď", "é", "ě", "í", "ň", "ó", "ř", "š", "ť", "ú",
                              "ů", "ý", "ž", "Á", "Č", "É", "Í", "Ř", "Š", "Ú", "Ž"}) {
    if (text.find(letters) != String::npos) return true;
  }
  for (const char* word : {"amplituda", "voltmetr", "volba", "frekvence", "krok", "prodleva",
                           "zdroj", "Kalibrace", "Jazyk", "Export", "vstup"}) {
    if (text.find(word) != String::npos && String(word) != "Export") return true;
  }
  return false;
}

// The bench with every window open that has texts: the sweep panel, the level notice (the
// virtual card at 50 % and 60 %), the generator, device and calibration dialogs, the scope
// window, the results window with a run.
class EveryWindow : public RunningFormWithSettings {
 protected:
  void BeforeSettings() override {
    simcard::ResetMixer();
    Application->SetLanguage(Czech);  // as designed, whatever a test before left
  }
  void SetUp() override {
    RunningFormWithSettings::SetUp();
    ClickMenu("automat1");
    ClickMenu("GeneratorItem");
    Form1->GeneratorDialog->GeneratorApply->Click();  // its message shows
    ClickMenu("SoundCardItem");
    ClickMenu("CalibrationItem");
    ClickMenu("ScopeItem");
    TResultsForm* results = Form1->ResultsWindow();
    Form1->Runs.AddFinished(ModelRun("rc:100,10e-6", 100, 900, 50));
    results->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    RunningFormWithSettings::TearDown();
    Application->SetLanguage(Czech);
    levels.reset();
  }
  std::optional<ScopedVariable> levels{std::in_place, "TK7BENCH_SIM_LEVELS", "out:50,in:60"};
};

TEST_F(EveryWindow, InEnglishNoTextIsLeftCzech) {
  ASSERT_TRUE(Form1->LevelNotice->Visible());
  ASSERT_TRUE(Application->SetLanguage(English));
  for (const ShownText& shown : ShownTexts()) {
    if (shown.item == Form1->CzechItem) continue;  // "Čeština", each language named in itself
    EXPECT_FALSE(LooksCzech(shown.text)) << shown.where << ": " << shown.text;
  }
  const TResultsForm* results = Form1->ResultsWindow();
  for (const TStringGrid* grid : {results->RunGrid, results->ReferenceGrid, results->PointGrid}) {
    for (int col = 0; col < grid->ColCount(); ++col)
      EXPECT_FALSE(LooksCzech(grid->Cells(col, 0))) << grid->Cells(col, 0);
  }
}

// Whether a text fits its control: a line within the room the control leaves its text, lines
// of a wrapping label within its height (a label that grows with its text always fits).
testing::AssertionResult Fits(const ShownText& shown) {
  const TControl& control = *shown.control;
  const auto* label = dynamic_cast<const TLabel*>(&control);
  if (label && label->AutoSize()) return testing::AssertionSuccess();
  const TRect room = control.TextRect();
  const int width = control.TextWidth(shown.text);
  const int height = control.TextHeight(shown.text);
  const bool fits = label && label->WordWrap() ? height <= room.Height : width <= room.Width;
  if (fits) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << shown.where << " \"" << shown.text << "\" takes " << width << " × " << height
         << " px in a room of " << room.Width << " × " << room.Height;
}

TEST_F(EveryWindow, EveryEnglishTextFitsItsControl) {
  std::map<String, String> czech;
  for (const ShownText& shown : ShownTexts()) czech[shown.where] = shown.text;
  ASSERT_TRUE(Application->SetLanguage(English));
  int checked = 0;
  for (const ShownText& shown : ShownTexts()) {
    // Window titles and menus size themselves; texts alike in both languages are the design's.
    if (shown.control == nullptr || dynamic_cast<TForm*>(shown.control)) continue;
    if (czech[shown.where] == shown.text) continue;
    EXPECT_TRUE(Fits(shown));
    ++checked;
  }
  EXPECT_GT(checked, 40) << "the translated controls were found";
  // The results window's column titles fit their columns, beside the header's margins.
  const TResultsForm* results = Form1->ResultsWindow();
  for (const TStringGrid* grid : {results->RunGrid, results->ReferenceGrid, results->PointGrid}) {
    for (int col = 0; col < grid->ColCount(); ++col) {
      const String title = grid->Cells(col, 0);
      EXPECT_LE(grid->TextWidth(title) + 8, grid->ColWidth(col)) << title;
    }
  }
}

// A label box of the sweep panel carries its words at its left and its unit after blanks, and
// value boxes lie over the blanks: no box covers a word or the unit, and all of it lies within
// the label. (At the 5-pixel size the labels are drawn in, the designed units come before the
// value boxes; the English ones do the same.)
TEST_F(EveryWindow, TheSweepPanelsValueBoxesCoverNoWordAndNoUnit) {
  struct Case {
    TEdit* label;
    std::vector<TControl*> over;  // what lies over its blanks
  };
  const Case cases[] = {
      {Form1->Edit225, {Form1->Edit206}},
      {Form1->Edit227, {Form1->Edit216}},
      {Form1->Edit224, {Form1->ComboBox212, Form1->Edit223}},
      {Form1->Edit229, {Form1->Edit222}},
  };
  for (TLanguage language : {Czech, English}) {
    ASSERT_TRUE(Application->SetLanguage(language));
    for (const Case& c : cases) {
      const String text = c.label->Text();
      SCOPED_TRACE(c.label->Name() + " \"" + text + "\"");
      const int origin = c.label->Left() + c.label->TextRect().Left;
      const int end = origin + c.label->TextRect().Width;
      const auto unitStart = text.find_first_not_of(' ', text.find("  "));
      ASSERT_NE(unitStart, String::npos) << "words, blanks and a unit";
      const std::pair<std::size_t, std::size_t> parts[] = {{0, text.find("  ")},
                                                           {unitStart, text.find(' ', unitStart)}};
      for (const auto& [first, last] : parts) {
        const int left = origin + c.label->TextWidth(text.substr(0, first));
        const int right = origin + c.label->TextWidth(text.substr(0, last));
        EXPECT_LE(right, end) << text.substr(first, last - first);
        for (const TControl* box : c.over) {
          EXPECT_TRUE(right <= box->Left() || left >= box->Left() + box->Width())
              << text.substr(first, last - first) << " at " << left << "–" << right << " under "
              << box->Name() << " at " << box->Left() << "–" << box->Left() + box->Width();
        }
      }
    }
  }
}

// The English bar shows every title, and Alt+T drops the tools menu down. The picture of the
// window with it open is written for a person to see.
TEST_F(EveryWindow, TheEnglishMenuBarShowsEveryTitle) {
  ASSERT_TRUE(Application->SetLanguage(English));
  Form1->GeneratorDialog->GeneratorCancel->Click();  // the dialogs hold the user's input
  Form1->DeviceDialog->DeviceCancel->Click();
  Form1->CalibrationDialog->CalibrationCancel->Click();
  Form1->ResultsWindow()->Close();
  Application->ShowMainForm();
  QApplication::setActiveWindow(Form1->Widget());
  Application->ProcessMessages();
  QMenuBar* bar = Form1->MainMenu1->Bar();
  auto* extension = bar->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(extension, nullptr);
  EXPECT_FALSE(extension->isVisible());
  for (TMenuItem* title :
       {Form1->volba, Form1->Volbamicchpstrojamprmetr1, Form1->mixnpult1, Form1->ToolsMenu}) {
    const QRect place = bar->actionGeometry(title->Action());
    EXPECT_FALSE(place.isEmpty()) << title->Caption();
    EXPECT_LE(place.right(), bar->width()) << title->Caption();
  }

  Application->DoIdle();  // the instruments drawn, for the picture
  QTest::keyClick(Form1->Widget(), Qt::Key_T, Qt::AltModifier);
  Application->ProcessMessages();
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, Form1->ToolsMenu->SubMenu());
  QImage picture = Form1->Widget()->grab().toImage();
  const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - Form1->Widget()->mapToGlobal(QPoint(0, 0));
  QPainter(&picture).drawPixmap(at, popup->grab());
  const QString path = QString::fromStdString(::testing::TempDir() + "tools-menu-en.png");
  EXPECT_TRUE(picture.save(path));
  std::printf("the English window with the tools menu open: %s\n", path.toUtf8().constData());
  popup->close();
}

// --- choosing in the menu --------------------------------------------------------------------

// The menu's choice applies to every window at once, the texts the routines write included (the
// sweep's button while a sweep runs, the frequency's label, the calibration's readings), is
// stored for the next runs, and choosing Czech again gives back the designed texts exactly.
TEST_F(EveryWindow, TheMenusChoiceAppliesAtOnceEverywhereAndIsStored) {
  Form1->Button203->Click();  // a sweep runs: the button reads "stop"
  ASSERT_EQ(Form1->Button203->Caption(), "stop");
  std::vector<ShownText> designed = ShownTexts();
  EXPECT_TRUE(Form1->CzechItem->Checked());
  EXPECT_FALSE(Form1->EnglishItem->Checked());

  ClickMenu("EnglishItem");
  EXPECT_EQ(CurrentLanguage(), English);
  EXPECT_EQ(Application->Settings().ReadString(SettingsKey::General::Language, ""), "en");
  EXPECT_TRUE(Form1->EnglishItem->Checked());
  EXPECT_FALSE(Form1->CzechItem->Checked());
  EXPECT_EQ(Form1->Caption().rfind("New instruments", 0), 0u) << Form1->Caption();
  EXPECT_EQ(Form1->Panel18->Caption(),
            "frequency [" + IntToStr(Form1->TrackBar2->Position()) + "Hz]");
  EXPECT_EQ(Form1->Button204->Caption().find("zrušit"), String::npos);
  EXPECT_EQ(Form1->ToolsMenu->Caption(), "&Tools");
  EXPECT_EQ(Form1->CalibrationDialog->CalibrationReadings->Caption().rfind("Source ", 0), 0u)
      << Form1->CalibrationDialog->CalibrationReadings->Caption();
  EXPECT_EQ(Form1->LevelNoticeText->Caption().rfind("The volume is not full: output 50 %", 0), 0u)
      << Form1->LevelNoticeText->Caption();
  Form1->Button203->Click();
  EXPECT_EQ(Form1->Button203->Caption(), "start") << "the routines write English too";
  Form1->Button203->Click();

  ClickMenu("CzechItem");
  EXPECT_EQ(Application->Settings().ReadString(SettingsKey::General::Language, ""), "cs");
  // The sweep stopped above left a run of its own, which the results window selected.
  Form1->ResultsWindow()->SelectRun(0);
  const std::vector<ShownText> again = ShownTexts();
  ASSERT_EQ(again.size(), designed.size());
  for (std::size_t i = 0; i < designed.size(); ++i) {
    EXPECT_EQ(again[i].where, designed[i].where);
    EXPECT_EQ(again[i].text, designed[i].text) << designed[i].where;
  }
}

}  // namespace
