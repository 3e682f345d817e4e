// The main window as the user first sees it, the start-up sequence and the idle cycle.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RunningForm.h"
#include "tk7/Calibration.h"

namespace {

// Runs of spaces for the designed captions, which pad their texts with long runs of blanks; the
// texts are compared exactly.
std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// The window in the language the locale chooses, as the program starts it: ctest runs these
// under C.UTF-8 and again under cs_CZ.UTF-8, where every text must be the designed Czech.
class Shell : public RunningForm {
  void BeforeStart() override {
    // The language comes from the locale, and the assertion then requires Czech, so a C locale
    // must resolve to Czech as a Czech or Slovak one does.
    Application->SetLanguage(LocaleLanguage());
    ASSERT_EQ(CurrentLanguage(), TLanguage::Czech)
        << "run under a C, Czech or Slovak locale (ctest sets LC_ALL), not LANG="
        << (std::getenv("LANG") ? std::getenv("LANG") : "")
        << " LANGUAGE=" << (std::getenv("LANGUAGE") ? std::getenv("LANGUAGE") : "");
  }
};

TEST_F(Shell, StartUpLeavesTheInstrumentsAnalogAndTheGeneratorAt100Hz) {
  EXPECT_EQ(Form1->Caption(),
            "Nové přístroje ke zvukové kartě SB AUDIGY (REC MAX) a měřicí jednotce TK7 "
            "(200 mA, 1 V)   Varnholt");
  EXPECT_EQ(Form1->ClientWidth(), 792);
  EXPECT_EQ(Form1->ClientHeight(), 539);
  EXPECT_EQ(Application->MainForm(), Form1);

  // The slider at 327 matches the generator's amplitude of 32700, and the frequency slider at 100
  // matches the generator's 100 Hz.
  EXPECT_EQ(Form1->TrackBar1->Position(), 327);
  EXPECT_EQ(Form1->TrackBar2->Position(), 100);
  EXPECT_EQ(Form1->Generator.Amplitude, 32700);
  EXPECT_EQ(Form1->Generator.Frequency, 100);
  EXPECT_EQ(Form1->Panel5->Caption(), "100 Hz");
  EXPECT_EQ(Form1->Panel18->Caption(), "frekvence [100Hz]");
  EXPECT_EQ(Form1->Panel10->Caption(), "1.90 V");
  EXPECT_EQ(Form1->Panel6->Caption(), "1.90 V");

  // The digital readouts and the sweep panel start hidden while the three dial images show: every
  // instrument starts analogue.
  for (TPanel* hidden : {Form1->Panel2, Form1->Panel3, Form1->Panel4, Form1->Panel5, Form1->Panel6,
                         Form1->Panel10, Form1->Panel215}) {
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  }
  for (TImage* dial : {Form1->Image1, Form1->Image3, Form1->Image2}) {
    EXPECT_TRUE(dial->Visible()) << dial->Name();
  }
  EXPECT_EQ(Form1->Ammeter.Off, 0);
  EXPECT_EQ(Form1->Voltmeter.Off, 0);
  EXPECT_EQ(Form1->Source.Off, 0);
  EXPECT_EQ(Form1->Source.Suspended, 0);
  EXPECT_DOUBLE_EQ(Form1->Voltmeter.Calibration, tk7::kDesigned.voltmeter);
  EXPECT_DOUBLE_EQ(Form1->Ammeter.Calibration, tk7::kDesigned.ammeter);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(simcard::OutputVolume(), 0x0000FFFFu);  // left full, right silent
  // No message was shown during a normal start-up.
  EXPECT_TRUE(RecordedMessages.empty());
}

// One expected control: class, parent name, geometry, and visibility, enabled state and text as
// they stand after start-up.
struct ControlRow {
  const char* name;
  const char* className;
  const char* parent;
  int left, top, width, height;
  bool visible;  // after start-up
  bool enabled;
  std::string text;  // after start-up, before the first idle pass
};

// The window definition, with what start-up changed: Edit2 shown, the slider texts rewritten.
const std::vector<ControlRow>& ControlTable() {
  // Built once on first use; each row is looked up by name, so the row order does not matter to
  // the check.
  static const std::vector<ControlRow> rows = {
      {"Image1", "TImage", "Form1", -4, 0, 800, 165, true, false, ""},
      {"Image3", "TImage", "Form1", -4, 164, 800, 165, true, true, ""},
      {"Image2", "TImage", "Form1", -4, 328, 800, 169, true, true, ""},
      {"Image4", "TImage", "Form1", 0, 502, 800, 10, true, true, ""},
      {"Image5", "TImage", "Form1", 0, 504, 800, 20, true, true, ""},
      {"Image6", "TImage", "Form1", -4, 0, 801, 165, false, true, ""},
      {"Panel14", "TPanel", "Form1", 0, 506, 65, 35, true, true, "amplituda"},
      {"Edit2", "TEdit", "Form1", 56, 550, 149, 19, true, true, " nastavení amplitudy"},
      {"TrackBar1", "TTrackBar", "Form1", 64, 507, 305, 30, true, true, ""},
      {"Panel7", "TPanel", "Form1", -12, 556, 801, 13, true, true,
       Blanks(130) + "REGULACE AMPLITUDY     GENERÁTORU   HARMONICKÉHO    NAPĚTÍ" + Blanks(4)},
      {"Panel8", "TPanel", "Form1", 342, 10, 100, 69, true, true, ""},
      {"SpeedButton1", "TSpeedButton", "Panel8", 8, 48, 85, 14, false, false, "st ampérmetr"},
      {"Panel11", "TPanel", "Panel8", 7, 5, 86, 40, true, true, "mA"},
      {"Panel15", "TPanel", "Panel8", 9, 48, 83, 14, true, true, "ampérmetr"},
      {"Panel9", "TPanel", "Form1", 342, 174, 100, 69, true, true, ""},
      {"SpeedButton2", "TSpeedButton", "Panel9", 8, 48, 85, 14, true, false, "st.  voltmetr"},
      {"Panel12", "TPanel", "Panel9", 7, 5, 86, 43, true, true, "V"},
      {"Panel16", "TPanel", "Panel9", 9, 48, 83, 14, true, true, "voltmetr"},
      {"Panel1", "TPanel", "Form1", 348, 338, 100, 69, true, true, ""},
      {"SpeedButton3", "TSpeedButton", "Panel1", 8, 48, 85, 14, true, false, "st. zdroj "},
      {"Panel13", "TPanel", "Panel1", 7, 5, 86, 43, true, true, "V"},
      {"Panel17", "TPanel", "Panel1", 9, 48, 83, 14, true, true, "střídavý zdroj"},
      {"Panel2", "TPanel", "Form1", 200, 173, 400, 120, false, true, "3.28 V"},
      {"Panel3", "TPanel", "Form1", 200, 9, 400, 120, false, true, "123 mA"},
      {"Panel4", "TPanel", "Form1", 400, 336, 400, 113, false, true, "275 mV"},
      {"Panel6", "TPanel", "Form1", 0, 337, 398, 120, false, true, "1.90 V"},
      {"Panel5", "TPanel", "Form1", 398, 337, 398, 120, false, true, "100 Hz"},
      {"Panel10", "TPanel", "Form1", 208, 337, 398, 120, false, true, "1.90 V"},
      {"TrackBar2", "TTrackBar", "Form1", 488, 507, 313, 30, true, true, ""},
      {"Panel18", "TPanel", "Form1", 368, 506, 121, 35, true, true, "frekvence [100Hz]"},
      {"Panel215", "TPanel", "Form1", 0, 472, 800, 30, false, true, ""},
      {"Edit224", "TEdit", "Panel215", 288, 4, 260, 21, true, true,
       "krok změny frekvence" + Blanks(43) + "Hz" + Blanks(42)},
      {"Edit225", "TEdit", "Panel215", 8, 4, 141, 21, true, true,
       "od frekvence                  Hz"},
      {"Edit206", "TEdit", "Panel215", 80, 4, 45, 21, true, true, "100"},
      {"Edit227", "TEdit", "Panel215", 148, 4, 133, 21, true, true,
       "do frekvence                Hz"},
      {"Edit216", "TEdit", "Panel215", 216, 4, 41, 21, true, true, "200"},
      {"ComboBox212", "TComboBox", "Panel215", 400, 4, 89, 21, true, true, "       ručně "},
      {"Edit229", "TEdit", "Panel215", 555, 4, 153, 21, true, true,
       "prodleva mezi kroky           sec"},
      {"Edit222", "TEdit", "Panel215", 656, 4, 25, 21, true, true, "1"},
      {"Edit223", "TEdit", "Panel215", 488, 4, 35, 21, true, true, "10"},
      {"Button203", "TButton", "Panel215", 712, 5, 35, 21, true, true, "start"},
      {"Button204", "TButton", "Panel215", 752, 5, 35, 21, true, true, "zrušit"},
  };
  return rows;
}

TEST_F(Shell, EveryControlHasItsDesignedPlaceParentAndText) {
  for (const ControlRow& row : ControlTable()) {
    SCOPED_TRACE(row.name);
    // The cast makes a missing name, or a component that is not a control, come back null and fail
    // the row.
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(row.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ClassName(), row.className);
    ASSERT_NE(control->Parent(), nullptr);
    EXPECT_EQ(control->Parent()->Name(), row.parent);
    EXPECT_EQ(control->Left(), row.left);
    EXPECT_EQ(control->Top(), row.top);
    EXPECT_EQ(control->Width(), row.width);
    EXPECT_EQ(control->Height(), row.height);
    EXPECT_EQ(control->Visible(), row.visible);
    EXPECT_EQ(control->Enabled(), row.enabled);
    // The text is compared exactly, padding spaces included.
    EXPECT_EQ(control->Text(), row.text);
  }
  // The combo box's list includes a final empty item.
  EXPECT_EQ(Form1->ComboBox212->Items(), (std::vector<String>{"   ručně", "automaticky", ""}));
  EXPECT_TRUE(Form1->Edit2->ReadOnly());
}

TEST_F(Shell, TheDisabledSpeedButtonsDoNothingWhenClicked) {
  // All three speed buttons are disabled in the table, and the first is also hidden.
  for (TSpeedButton* button : {Form1->SpeedButton1, Form1->SpeedButton2, Form1->SpeedButton3}) {
    button->Click();
  }
  // The clicks must neither show the digital panels nor switch any instrument off.
  EXPECT_FALSE(Form1->Panel3->Visible());
  EXPECT_FALSE(Form1->Panel2->Visible());
  EXPECT_FALSE(Form1->Panel10->Visible());
  EXPECT_EQ(Form1->Ammeter.Off, 0);
  EXPECT_EQ(Form1->Voltmeter.Off, 0);
  EXPECT_EQ(Form1->Source.Off, 0);
}

// One menu entry as compared: parent is the title's name for an item, and isDefault marks the
// entry drawn bold.
struct MenuRow {
  const char* name;
  const char* parent;  // "" for the menu bar
  std::string caption;
  bool visible;
  bool isDefault;
};

// The designed menus exactly as designed, then the tools menu.
TEST_F(Shell, TheMenuHasItsTitlesAndItemsInOrderWithTheVoltmetersDigitalItemBold) {
  const std::vector<MenuRow> expected = {
      {"volba", "", Blanks(5) + "volba   &VOLTMETRU" + Blanks(58), true, false},
      {"rukovstejnosmrnvoltmetr1", "volba", "ručkový střídavý voltmetr ", true, false},
      {"rukovstdavvoltmetr1", "volba", "digitální střídavý voltmetr ", true, true},
      {"NEZOBRAZITVOLTMETR1", "volba", "NEZOBRAZIT VOLTMETR", true, false},
      {"stejnosmrn3", "", "střídavý", false, false},
      {"Volbamicchpstrojamprmetr1", "", Blanks(9) + "volba   &AMPÉRMETRU" + Blanks(15), true,
       false},
      {"rukovstejnosmrnamprmetr1", "Volbamicchpstrojamprmetr1", "ručkový střídavý ampérmetr ", true,
       false},
      {"digitlnstdavamprmetr50Hz1", "Volbamicchpstrojamprmetr1", "digitální střídavý ampérmetr ",
       true, false},
      {"NEZOBRAZITAMPRMETR1", "Volbamicchpstrojamprmetr1", "NEZOBRAZIT AMPÉRMETR", true, false},
      {"mixnpult1", "", Blanks(60) + "volba   &ZDROJE" + Blanks(1), true, false},
      {"zobrazitvoltmetrstejnosmrnhozdroje3", "mixnpult1", "ručkový voltmetr střídavého zdroje ",
       true, false},
      {"digitlnvoltmetrstejnosmrnhozdroje2", "mixnpult1", "digitální voltmetr střídavého zdroje ",
       true, false},
      {"digitlnvoltmetrstdavhozdroje50Hz1", "mixnpult1",
       "digitální voltmetr střídavého zdroje  a digitální měřič frekvence ", true, false},
      {"automat1", "mixnpult1", "automatický generátor", true, false},
      {"zobrazitvoltmetrstejnosmrnhozdroje4", "mixnpult1", "NEZOBRAZIT VOLTMETR ZDROJE", true,
       false},
      // Beyond the design: the tools menu after the designed ones.
      {"ToolsMenu", "", "&Nástroje", true, false},
      {"GeneratorItem", "ToolsMenu", "&Generátor…", true, false},
      {"SoundCardItem", "ToolsMenu", "&Zvuková karta…", true, false},
      {"CalibrationItem", "ToolsMenu", "&Kalibrace…", true, false},
      {"ResultsItem", "ToolsMenu", "&Výsledky rozmítání…", true, false},
      {"ScopeItem", "ToolsMenu", "Os&ciloskop…", true, false},
      {"LogToFileItem", "ToolsMenu", "Záznam &měření do souboru…", true, false},
      {"ExperimentSeparator", "ToolsMenu", "-", true, false},
      {"NewExperimentItem", "ToolsMenu", "&Nový experiment", true, false},
      {"OpenExperimentItem", "ToolsMenu", "Otevřít e&xperiment…", true, false},
      {"SaveExperimentAsItem", "ToolsMenu", "&Uložit experiment jako…", true, false},
      {"RecentExperimentsItem", "ToolsMenu", "&Poslední experimenty", true, false},
      {"ChoicesSeparator", "ToolsMenu", "-", true, false},
      {"PowerSavingItem", "ToolsMenu", "Úsporný &režim", true, false},
      {"LanguageMenu", "ToolsMenu", "&Jazyk", true, false},
      {"ProgramSeparator", "ToolsMenu", "-", true, false},
      {"AboutItem", "ToolsMenu", "&O programu…", true, false},
      {"QuitItem", "ToolsMenu", "Kon&ec", true, false},
  };
  // Only two levels are collected, the bar's titles and each title's items, so entries beneath a
  // submenu such as the language menu are not compared.
  ASSERT_EQ(Form1->Menu(), Form1->MainMenu1);
  std::vector<MenuRow> actual;
  const TMenuItem* bar = Form1->MainMenu1->Items();
  for (int i = 0; i < bar->Count(); ++i) {
    const TMenuItem* title = bar->Items(i);
    actual.push_back(
        {title->Name().c_str(), "", title->Caption(), title->Visible(), title->Default()});
    for (int j = 0; j < title->Count(); ++j) {
      const TMenuItem* item = title->Items(j);
      actual.push_back({item->Name().c_str(), title->Name().c_str(), item->Caption(),
                        item->Visible(), item->Default()});
    }
  }
  // The sizes are checked first, so a missing or extra entry stops the test before the pairwise
  // loop can index past the end.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    // STREQ compares the names' text, not the pointers.
    EXPECT_STREQ(actual[i].name, expected[i].name);
    EXPECT_STREQ(actual[i].parent, expected[i].parent);
    EXPECT_EQ(actual[i].caption, expected[i].caption);
    EXPECT_EQ(actual[i].visible, expected[i].visible);
    EXPECT_EQ(actual[i].isDefault, expected[i].isDefault);
  }
}

// The generator plays its first four buffers, filled inside start-up, at 50 Hz, and the following
// ones at 100 Hz without restarting: the start requests at the end of start-up change nothing.
TEST_F(Shell, TheFirstFourOutputBuffersCarry50HzAndTheNextOnes100Hz) {
  // Frames per output buffer; the mono samples run at 22050 per second, one int16 per frame.
  constexpr int kBuffer = 4096;
  ASSERT_EQ(simcard::CompleteOutput(4), 4);
  // Between the fourth and fifth buffers the program handles its messages, so the fifth is filled
  // by the running program rather than during start-up.
  Application->ProcessMessages();
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  const std::vector<std::int16_t> played = simcard::PlayedSamples();
  ASSERT_EQ(played.size(), 5u * kBuffer);
  // The program's own tone, with 3.14159 for pi and amplitude 32700, rounded as the int16 sample
  // would be.
  auto sine = [](int n, int hz) {
    return std::nearbyint(std::sin(n / 22050.0 * 3.14159 * 2 * hz) * 32700);
  };
  // Sample 0 is skipped: the sine is 0 at both frequencies, so it cannot tell them apart.
  for (int n : {1, 2, 3, 4 * kBuffer - 1}) EXPECT_EQ(played[n], sine(n, 50)) << n;
  // The 100 Hz samples are computed from the absolute frame count, so the phase continues from the
  // start of playback rather than restarting at the fifth buffer.
  for (int n : {4 * kBuffer, 4 * kBuffer + 1, 5 * kBuffer - 1}) {
    EXPECT_EQ(played[n], sine(n, 100)) << n;
  }
}

// Counts the idle passes the real loop makes and whether any of them let the program fall idle.
struct IdleSpy {
  // Wraps the program's idle hook: every pass calls it first, then counts the pass and notes
  // whether the hook set done.
  explicit IdleSpy(std::function<void(TObject*, bool&)> hook) : hook_(std::move(hook)) {}
  void operator()(TObject* sender, bool& done) {
    hook_(sender, done);
    ++passes;
    fellIdle = fellIdle || done;
  }
  std::function<void(TObject*, bool&)> hook_;
  // The spy is shared through a shared_ptr because the replacement hook is copied into a
  // std::function; a copy of the spy would count passes the test never sees.
  int passes = 0;
  bool fellIdle = false;
};

TEST_F(Shell, TheIdleCycleRunsBackToBackAndNeverFallsIdle) {
  ASSERT_TRUE(Application->OnIdle);
  auto spy = std::make_shared<IdleSpy>(Application->OnIdle);
  Application->OnIdle = [spy](TObject* sender, bool& done) { (*spy)(sender, done); };
  // No message arrives on the manual clock: a hook that let the loop fall idle would be called
  // once and then wait.
  Application->RunFor(200);
  EXPECT_GT(spy->passes, 5);
  EXPECT_FALSE(spy->fellIdle);
}

TEST_F(Shell, AnIdlePassMeasuresTheLatestBlock) {
  // Gives the program one input block, so the pass has something to measure.
  FeedInputBlock(1000, 1000);
  EXPECT_FALSE(Application->DoIdle());
  // The voltmeter and ammeter panels show readings taken from that block.
  EXPECT_EQ(Form1->Panel2->Caption(), "0.33 V");
  EXPECT_EQ(Form1->Panel3->Caption(), "44.5 mA");
}

TEST_F(Shell, AnErrorInAnIdlePassIsShownAndTheNextPassRuns) {
  auto hook = Application->OnIdle;
  ASSERT_TRUE(hook);
  bool failed = false;
  // The first pass throws before reaching the real hook; every later pass calls the real hook.
  Application->OnIdle = [&](TObject* sender, bool& done) {
    if (!failed) {
      failed = true;
      throw EConvertError("'x' is not a valid integer value");
    }
    hook(sender, done);
  };
  FeedInputBlock(1000, 1000);
  Application->DoIdle();
  EXPECT_EQ(RecordedMessages, (std::vector<String>{"'x' is not a valid integer value"}));
  // The throwing pass never reached the real hook, so nothing was measured and the ammeter stays
  // at 0.
  EXPECT_EQ(Form1->Ammeter.Reading, 0);

  EXPECT_FALSE(Application->DoIdle());
  EXPECT_GT(Form1->Ammeter.Reading, 0);
  // The second pass measures and shows no second message.
  EXPECT_EQ(RecordedMessages.size(), 1u);
  // The wrapper refers to this test's locals, so the original hook is put back before they go out
  // of scope.
  Application->OnIdle = hook;
}

// Without a mixer start-up stops after showing the error once: the window opens all the same, the
// sweep timer stays on, the frequency stays at 50 Hz and nothing is measured.
class ShellWithoutMixer : public RunningForm {
  void BeforeStart() override {
    // Makes the first mixer call at start-up fail with no driver.
    simcard::FailNext(simcard::Call::MixerNoDevices, MMSYSERR_NODRIVER);
  }
};

TEST_F(ShellWithoutMixer, StartUpShowsTheErrorAndSkipsTheRest) {
  EXPECT_EQ(RecordedMessages, (std::vector<String>{"No mixer device present in this system."}));
  ASSERT_EQ(Application->MainForm(), Form1);
  // No idle hook is installed, so nothing is measured afterwards, and the sweep timer stays
  // enabled at its one-second interval.
  EXPECT_FALSE(Application->OnIdle);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Timer1->Interval(), 1000);
  EXPECT_EQ(Form1->TrackBar2->Position(), 50);
  EXPECT_EQ(Form1->Generator.Frequency, 50);
  EXPECT_EQ(Form1->Generator.Amplitude, 32700);  // the output was started before the mixer step
  // No input buffers were queued.
  EXPECT_EQ(simcard::QueuedInput(), 0);
}

}  // namespace
