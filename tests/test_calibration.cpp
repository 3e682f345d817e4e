// Calibrating a card of another sensitivity: the arithmetic of the three steps, the calibration
// dialog on the virtual card's manual clock (what each entry gives, what Cancel and the designed
// values do, how the factors reach the readings, their texts and pointers), the settings files the
// program may find and what it makes of each, and the whole procedure run through the snapshot
// tool on a virtual card of another sensitivity, before and after a restart.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "RunningForm.h"
#include "ScopedVariable.h"
#include "SnapshotTool.h"
#include "Split.h"
#include "measure/Correction.h"
#include "measure/Generator.h"
#include "measure/Meter.h"
#include "render/Ranging.h"
#include "shell/CalibrationDialog.h"
#include "shell/SettingsKeys.h"
#include "tk7/Calibration.h"

namespace {

namespace fs = std::filesystem;

// --- the arithmetic ---------------------------------------------------------------------------

TEST(Correction, TypedNumbersTakeEitherDecimalPoint) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1.71", 1.71},          {"1,71", 1.71},        {"  2 ", 2.0},
      {"-0,5", -0.5},          {"1e3", 1000},         {"", std::nullopt},
      {"   ", std::nullopt},   {"abc", std::nullopt}, {"1.7 V", std::nullopt},
      {"1,7,1", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(ParseDecimal(text), value) << '"' << text << '"';
}

TEST(Correction, EachStepGivesAFactorOrSaysWhyNot) {
  using enum TCalibrationOutcome;
  struct Case {
    const char* what;
    TCalibrationStep step;
    TCalibrationOutcome outcome;
    double factor;
  };
  const Case cases[] = {
      {"source 1,711 V against the designed 1900 mV", SourceCorrection("1,711", 1900), Found,
       1711.0 / 1900},
      {"source typed wrong", SourceCorrection("1.7l", 1900), NotANumber, 0},
      {"source zero", SourceCorrection("0", 1900), NotPositive, 0},
      {"source negative", SourceCorrection("-1.7", 1900), NotPositive, 0},
      {"source 40 V: a factor of 21", SourceCorrection("40", 1900), OutOfRange, 40000.0 / 1900},
      {"source 0.05 V: a factor of 0.026", SourceCorrection("0.05", 1900), OutOfRange, 50.0 / 1900},
      {"source with nothing playing", SourceCorrection("1.7", 0), NoReading, 0},
      {"voltmeter reads 80 %", VoltmeterCorrection(1710, 1368), Found, 1710.0 / 1368},
      {"voltmeter reads nothing", VoltmeterCorrection(1710, 0), NoReading, 0},
      {"voltmeter at the top of the range", VoltmeterCorrection(2000, 100), Found, 20},
      {"voltmeter just past it", VoltmeterCorrection(2000.1, 100), OutOfRange, 20.001},
      {"ammeter through 100 ohms", AmmeterCorrection("100", 1710, 21.38), Found, 17.10 / 21.38},
      {"ammeter through 0,1 kiloohm typed as 100,0", AmmeterCorrection("100,0", 1710, 21.38), Found,
       17.10 / 21.38},
      {"ammeter with no ohms", AmmeterCorrection("", 1710, 21.38), NotANumber, 0},
      {"ammeter through 0 ohms", AmmeterCorrection("0", 1710, 21.38), NotPositive, 0},
      {"ammeter reads nothing", AmmeterCorrection("100", 1710, 0), NoReading, 0},
      {"voltmeter reads nothing across the resistor", AmmeterCorrection("100", 0, 21.38), NoReading,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.step.Outcome, c.outcome);
    if (c.factor != 0) {
      EXPECT_NEAR(c.step.Factor, c.factor, 1e-12 * c.factor);
    }
  }
}

// The calibration's frequency is one where a block's reading does not depend on where in the
// wave the block starts, unlike the designed 100 Hz.
TEST(Correction, AtTheCalibrationFrequencyABlockReadsTheSameWhereverItStarts) {
  auto spread = [](double hertz) {
    std::vector<std::int32_t> block(2 * 8000);
    double lowest = 1e300, highest = 0;
    for (double phase = 0; phase < 1; phase += 0.05) {
      for (int n = 0; n < 8000; ++n) {
        block[2 * static_cast<std::size_t>(n)] = static_cast<std::int32_t>(
            std::lround(10000 * std::sin(2 * std::numbers::pi * (hertz * n / 44100 + phase))));
      }
      const double sum = SmoothedSquareSum(block, 0, 8000, kVoltmeterSettings.Smoothing);
      lowest = std::min(lowest, sum);
      highest = std::max(highest, sum);
    }
    return std::sqrt(highest / lowest) - 1;
  };
  EXPECT_LT(spread(kCalibrationFrequency), 0.0005);
  EXPECT_GT(spread(100), 0.005);
}

// --- the dialog on the manual clock -----------------------------------------------------------

// One input block of a constant on each channel reads 325.275 mV and 44.5459 mA as designed.
constexpr double kBlockMillivolts = 325.275;
constexpr double kBlockMilliamps = 44.5459;

class CalibrationTest : public RunningFormWithSettings {
 protected:
  TCalibrationDialog& OpenDialog() {
    ClickMenu("CalibrationItem");
    EXPECT_NE(Form1->CalibrationDialog, nullptr);
    return *Form1->CalibrationDialog;
  }
  // The block that the meters read when the steps are taken.
  static void Measure() {
    FeedInputBlock(1000, 1000);
    Application->DoIdle();
  }
  double StoredFactor(const String& key) const {
    return TSettings(file.string()).ReadFloat(key, 1);
  }
};

// The whole procedure: each step's factor from the live readings, shown as the new factors would
// show them; OK stores the three factors of the device in use and the window reads with them at
// once: the digital texts, the analog pointers and the source's texts and reading.
TEST_F(CalibrationTest, TheStepsFindTheFactorsAndOkAppliesAndStoresThem) {
  Form1->TrackBar1->SetPosition(200);
  Form1->TrackBar2->SetPosition(440);
  TCalibrationDialog& dialog = OpenDialog();
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(Form1->TrackBar1->Position(), 327) << "the generator at full amplitude";
  EXPECT_EQ(Form1->TrackBar2->Position(), kCalibrationFrequency);
  Measure();
  dialog.ShowReadings();
  EXPECT_EQ(dialog.CalibrationReadings->Caption(),
            "Zdroj 1.901 V     Voltmetr 0.325 V     Ampérmetr 44.55 mA")
      << "to the digits the factors are computed from";

  // (a) A multimeter reads 1.711 V at the output: the card plays 0.9 of the designed level.
  const double designedSource = tk7::SourceMillivolts(32700);
  dialog.CalibrationSourceVolts->SetText("1,711");
  dialog.CalibrationSourceButton->Click();
  EXPECT_NEAR(dialog.Found.Source, 1711 / designedSource, 1e-12);
  EXPECT_EQ(
      dialog.CalibrationMessage->Caption(),
      "Součinitel zdroje je " + FormatFixed(dialog.Found.Source, 4) + "; uloží se tlačítkem OK.");
  EXPECT_EQ(dialog.CalibrationReadings->Caption(),
            "Zdroj 1.711 V     Voltmetr 0.325 V     Ampérmetr 44.55 mA")
      << "the source as typed, not as the display's 20-mV steps round it";
  // (b) The voltmeter fed from the output reads what the source gives.
  dialog.CalibrationVoltmeterButton->Click();
  EXPECT_NEAR(dialog.Found.Voltmeter, 1711 / kBlockMillivolts, 1e-4);
  // (c) Through 100 ohms the current is the calibrated voltage over 100.
  dialog.CalibrationResistorOhms->SetText("100");
  dialog.CalibrationAmmeterButton->Click();
  EXPECT_NEAR(dialog.Found.Ammeter, 17.11 / kBlockMilliamps, 1e-4);
  EXPECT_EQ(dialog.CalibrationReadings->Caption(),
            "Zdroj 1.711 V     Voltmetr 1.711 V     Ampérmetr 17.11 mA");
  EXPECT_EQ(Form1->Voltmeter.Correction, 1) << "nothing applies before OK";
  EXPECT_FALSE(fs::exists(file));

  const TCorrections found = dialog.Found;
  dialog.CalibrationOk->Click();
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(Form1->TrackBar1->Position(), 200) << "the sliders as they were";
  EXPECT_EQ(Form1->TrackBar2->Position(), 440);
  EXPECT_EQ(StoredFactor(SettingsKey::Calibration::Source("sim")), found.Source);
  EXPECT_EQ(StoredFactor(SettingsKey::Calibration::Voltmeter("sim")), found.Voltmeter);
  EXPECT_EQ(StoredFactor(SettingsKey::Calibration::Ammeter("sim")), found.Ammeter);

  Measure();
  EXPECT_NEAR(Form1->Voltmeter.Reading, 1711, 0.01);
  EXPECT_NEAR(Form1->Ammeter.Reading, 17.11, 1e-4);
  EXPECT_EQ(Form1->Panel2->Caption(), "1.71 V");
  EXPECT_EQ(Form1->Panel3->Caption(), "17.1 mA");
  EXPECT_EQ(Form1->Panel10->Caption(), SourceVoltageText(20000, found.Source) + " V");
  EXPECT_EQ(Form1->Panel10->Caption(), "1.04 V") << "1.16 V as designed";
  EXPECT_DOUBLE_EQ(Form1->Source.Reading, SourceReadingOf(20000, found.Source));
  const TRange& range = kVoltmeterDial.Ranges[RangeOf(kVoltmeterDial.Ranges, 1711)];
  EXPECT_EQ(Form1->Voltmeter.PointerX, PointerPosition(range, Form1->Voltmeter.Reading));
  EXPECT_EQ(Form1->Voltmeter.ScaleFlags[2], 1) << "the 1 V to 3 V face is up";
  EXPECT_TRUE(RecordedMessages.empty());
}

// What cannot be a factor gets a clear message and changes nothing.
TEST_F(CalibrationTest, EntriesThatGiveNoFactorAreToldAndChangeNothing) {
  TCalibrationDialog& dialog = OpenDialog();
  Measure();
  struct Case {
    TEdit* entry;
    TButton* step;
    const char* typed;
    const char* told;
  };
  const Case cases[] = {
      {dialog.CalibrationSourceVolts, dialog.CalibrationSourceButton, "abc",
       "„abc“ není číslo: zadejte například 1,71 nebo 1.71. Součinitel zdroje se nezměnil."},
      {dialog.CalibrationSourceVolts, dialog.CalibrationSourceButton, "",
       "„“ není číslo: zadejte například 1,71 nebo 1.71. Součinitel zdroje se nezměnil."},
      {dialog.CalibrationSourceVolts, dialog.CalibrationSourceButton, "0",
       "Zadaná hodnota musí být větší než nula. Součinitel zdroje se nezměnil."},
      {dialog.CalibrationSourceVolts, dialog.CalibrationSourceButton, "-1,7",
       "Zadaná hodnota musí být větší než nula. Součinitel zdroje se nezměnil."},
      {dialog.CalibrationSourceVolts, dialog.CalibrationSourceButton, "40",
       "Vychází součinitel 21.043, mimo rozsah 0.05 až 20: zkontrolujte zapojení a zadanou "
       "hodnotu. Součinitel zdroje se nezměnil."},
      {dialog.CalibrationResistorOhms, dialog.CalibrationAmmeterButton, "0,0",
       "Zadaná hodnota musí být větší než nula. Součinitel ampérmetru se nezměnil."},
      {dialog.CalibrationResistorOhms, dialog.CalibrationAmmeterButton, "1e9",
       "Vychází součinitel 0.000, mimo rozsah 0.05 až 20: zkontrolujte zapojení a zadanou "
       "hodnotu. Součinitel ampérmetru se nezměnil."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    c.entry->SetText(c.typed);
    c.step->Click();
    EXPECT_EQ(dialog.CalibrationMessage->Caption(), c.told);
    EXPECT_EQ(dialog.Found.Source, 1);
    EXPECT_EQ(dialog.Found.Ammeter, 1);
  }
  // With the unit silent there is nothing to compare the voltmeter with.
  FeedInputBlock(0, 0);
  Application->DoIdle();
  dialog.CalibrationVoltmeterButton->Click();
  EXPECT_EQ(dialog.CalibrationMessage->Caption(),
            "Přístroj nic neměří: zkontrolujte zapojení. Součinitel voltmetru se nezměnil.");
  EXPECT_EQ(dialog.Found.Voltmeter, 1);
  dialog.CalibrationOk->Click();
  EXPECT_FALSE(fs::exists(file)) << "nothing to store";
  EXPECT_TRUE(RecordedMessages.empty());
}

TEST_F(CalibrationTest, CancelChangesNothing) {
  TCalibrationDialog& dialog = OpenDialog();
  Measure();
  dialog.CalibrationSourceVolts->SetText("1.5");
  dialog.CalibrationSourceButton->Click();
  dialog.CalibrationVoltmeterButton->Click();
  ASSERT_NE(dialog.Found.Voltmeter, 1);
  dialog.CalibrationCancel->Click();
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(Form1->Voltmeter.Correction, 1);
  EXPECT_EQ(Form1->Source.Correction, 1);
  EXPECT_EQ(Form1->Panel10->Caption(), "1.90 V");
  EXPECT_FALSE(fs::exists(file.parent_path()));

  OpenDialog();
  EXPECT_EQ(dialog.Found.Voltmeter, 1) << "a new calibration starts from the factors in force";
  EXPECT_EQ(dialog.CalibrationSourceVolts->Text(), "");
}

// Factors stored in the file apply from the start, for their own device only; "výchozí hodnoty"
// takes the device back to the designed calibration, and OK removes its factors from the file
// and nothing else.
class StoredCalibrationTest : public CalibrationTest {
 protected:
  void BeforeSettings() override {
    WriteBytes(file,
               "[calibration]\nsim/voltmeter=1.25\nsim/ammeter=0.8\nsim/source=0.5\n"
               "pulse/voltmeter=2\n");
  }
};

TEST_F(StoredCalibrationTest, StoredFactorsApplyFromTheStartAndTheDesignedValuesComeBack) {
  EXPECT_EQ(Form1->Voltmeter.Correction, 1.25);
  EXPECT_EQ(Form1->Ammeter.Correction, 0.8);
  EXPECT_EQ(Form1->Source.Correction, 0.5);
  EXPECT_EQ(Form1->Panel10->Caption(), "0.96 V");
  Measure();
  EXPECT_NEAR(Form1->Voltmeter.Reading, 1.25 * kBlockMillivolts, 1e-3);
  EXPECT_NEAR(Form1->Ammeter.Reading, 0.8 * kBlockMilliamps, 1e-4);
  EXPECT_EQ(Form1->Panel2->Caption(), "0.41 V");

  TCalibrationDialog& dialog = OpenDialog();
  dialog.ShowReadings();
  EXPECT_EQ(dialog.CalibrationReadings->Caption(),
            "Zdroj 0.950 V     Voltmetr 0.407 V     Ampérmetr 35.64 mA");
  dialog.CalibrationDesigned->Click();
  EXPECT_EQ(dialog.CalibrationReadings->Caption(),
            "Zdroj 1.901 V     Voltmetr 0.325 V     Ampérmetr 44.55 mA");
  EXPECT_EQ(Form1->Voltmeter.Correction, 1.25) << "only OK applies";
  dialog.CalibrationOk->Click();
  EXPECT_EQ(Form1->Voltmeter.Correction, 1);
  EXPECT_EQ(Form1->Source.Correction, 1);
  EXPECT_EQ(Form1->Panel10->Caption(), "1.90 V");
  const TSettings stored(file.string());
  EXPECT_FALSE(stored.ValueExists(SettingsKey::Calibration::Voltmeter("sim")));
  EXPECT_FALSE(stored.ValueExists(SettingsKey::Calibration::Source("sim")));
  EXPECT_EQ(stored.ReadFloat(SettingsKey::Calibration::Voltmeter("pulse"), 1), 2);

  // A factor written from elsewhere in the program applies at once too.
  Application->Settings().WriteFloat(SettingsKey::Calibration::Source("sim"), 0.75);
  EXPECT_EQ(Form1->Source.Correction, 0.75);
  EXPECT_EQ(Form1->Panel10->Caption(), "1.42 V");
}

// --- settings files through the whole program -------------------------------------------------

// The snapshot tool runs the program as its executable does, on the settings file of a
// configuration folder of the test's own: for each kind of file, what the window shows, which
// calibration applies, and what is on disk afterwards. Nothing the user had is lost.
TEST(SettingsFiles, WhatTheProgramShowsAndDoesWithEachKindOfFile) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // the file before the run; nullopt: none
    bool notFolder;                    // a file stands where the folder should be
    const char* notice;                // words of the notice shown; "" for none
    double sourceFactor;               // the source's factor in force
    std::vector<std::string> actions;  // what the user does in the run
    bool unchanged;                    // the file is byte for byte as it was (or still missing)
    std::vector<std::pair<const char*, const char*>> after;  // keys and values read back after
  };
  const std::string unknown = "[future]\nwish=keep me\n\n[calibration]\nsim/source=0.5\n";
  const std::string outOfRange =
      "[calibration]\nsim/voltmeter=25\nsim/ammeter=0.01\nsim/source=abc\n";
  const std::vector<std::string> chooseDevices = {"click:SoundCardItem", "click:DeviceOk"};
  const Case cases[] = {
      {"missing", std::nullopt, false, "", 1, {}, true, {}},
      {"empty", "", false, "", 1, {}, true, {}},
      {"corrupt",
       "[devices\ninput=hw:1\n",
       false,
       "je poškozený; byl uložen jako",
       1,
       {},
       false,
       {}},
      {"unwritable folder",
       std::nullopt,
       true,
       "Nastavení nelze uložit",
       1,
       chooseDevices,
       true,
       {}},
      {"unknown keys",
       unknown,
       false,
       "",
       0.5,
       chooseDevices,
       false,
       {{"future/wish", "keep me"}, {"calibration/sim/source", "0.5"}, {"devices/input", "sim"}}},
      {"factors out of range",
       outOfRange,
       false,
       "",
       1,
       {"click:CalibrationItem", "click:CalibrationOk"},
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder home("tk7bench-files");
    const ScopedVariable config("XDG_CONFIG_HOME", home.Path().string());
    const fs::path folder = home.Path() / "tk7bench";
    const fs::path conf = folder / "tk7bench.conf";
    if (c.bytes) WriteBytes(conf, *c.bytes);
    if (c.notFolder) WriteBytes(folder, "not a folder");

    std::vector<std::string> actions = {"wait:300"};
    actions.insert(actions.end(), c.actions.begin(), c.actions.end());
    const SnapshotFiles files;
    const ToolRun run = files.Run(actions);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("tk7bench.conf"), std::string::npos) << "nothing on the terminal";
    const Json json = files.ReadJson();
    EXPECT_TRUE(json["messages"].array.empty()) << "a notice, never an error box";
    const Json& components = json["components"];
    const std::string told = Named(components, "SettingsNoticeText")["caption"].string;
    EXPECT_EQ(Named(components, "SettingsNotice")["visible"].boolean, *c.notice != '\0') << told;
    EXPECT_NE(told.find(c.notice), std::string::npos) << told;
    EXPECT_DOUBLE_EQ(json["readings"]["SourceReading"].number,
                     SourceReadingOf(32700, c.sourceFactor));
    EXPECT_EQ(Named(components, "Panel10")["caption"].string,
              SourceVoltageText(32700, c.sourceFactor) + " V");

    if (c.unchanged) {
      EXPECT_EQ(fs::exists(conf), c.bytes.has_value());
      EXPECT_EQ(ReadBytes(conf), c.bytes.value_or(""));
    }
    const TSettings reread(conf.string());
    for (const auto& [key, value] : c.after) EXPECT_EQ(reread.ReadString(key, ""), value) << key;
    if (c.notFolder) {
      EXPECT_EQ(ReadBytes(folder), "not a folder");
    }
    if (std::string(c.what) == "corrupt") {
      EXPECT_FALSE(fs::exists(conf));
      EXPECT_EQ(ReadBytes(folder / "tk7bench.conf.bad"), *c.bytes) << "its bytes kept";
    }
  }
}

// --- the procedure end to end, in real time ---------------------------------------------------

// The virtual card made a card of another sensitivity (TK7BENCH_SIM_GAIN=0.8,1.25,0.9: it records
// the voltage 20 % low and the current 25 % high, and puts out 0.9 of the designed voltage),
// driving a 100 ohm resistor. Calibrated through the dialog as a user would with a multimeter, it
// must read as the designed card does at the same real voltage, and still so after a restart.
class CalibrationRealTime : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(home.Path().empty()); }

  Json Snapshot(const std::vector<std::string>& actions, const std::string& tag) const {
    const SnapshotFiles files(tag);
    const ToolRun run = files.Run(actions);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const Json json = files.ReadJson();
    EXPECT_TRUE(json["messages"].array.empty());
    return json;
  }

  const TempFolder home{"tk7bench-calibration"};
  const ScopedVariable config{"XDG_CONFIG_HOME", home.Path().string()};
  const ScopedVariable resistor{"TK7BENCH_SIM_DUT", "r:100"};
};

double Reading(const Json& json, const char* name) {
  return json["readings"][name].number;
}

// Every run is compared where the meters' readings stand still, at the calibration's frequency:
// at the designed 100 Hz a block's reading moves by up to 0.34 % with where in the wave it
// starts, which would hide what is compared.
const std::vector<std::string> kSteady = {"set:TrackBar2=" + std::to_string(kCalibrationFrequency),
                                          "wait:1500"};

TEST_F(CalibrationRealTime, ACalibratedCardReadsAsTheDesignedOneAndStillDoesAfterARestart) {
  // The designed card at full amplitude.
  const Json designed = [&] {
    const ScopedVariable gain("TK7BENCH_SIM_GAIN", std::nullopt);
    return Snapshot(kSteady, "-designed");
  }();

  const ScopedVariable gain("TK7BENCH_SIM_GAIN", "0.8,1.25,0.9");
  // A multimeter at this card's output reads 0.9 of the designed 1.90 V: 1.711 V.
  const std::string multimeter = "1,711";
  const Json calibrated =
      Snapshot({"click:CalibrationItem", "wait:1500", "set:CalibrationSourceVolts=" + multimeter,
                "click:CalibrationSourceButton", "click:CalibrationVoltmeterButton",
                "set:CalibrationResistorOhms=100", "click:CalibrationAmmeterButton",
                "click:CalibrationOk", kSteady[0], kSteady[1]},
               "-calibrated");
  const Json restarted = Snapshot(kSteady, "-restarted");

  // Like with like: this card's circuit really gets 0.9 of the voltage, so the designed card at
  // the same real voltage reads 0.9 of what it reads at full amplitude (the meters and the DUT
  // are linear). Every reading of the calibrated card, the source's included, is that.
  for (const Json* json : {&calibrated, &restarted}) {
    const char* run = json == &calibrated ? "calibrated" : "after the restart";
    for (const char* name : {"VoltageReading", "CurrentReading", "SourceReading"}) {
      const double expected = 0.9 * Reading(designed, name);
      std::printf("%s %s: %.2f against %.2f, %+.3f %%\n", run, name, Reading(*json, name), expected,
                  100 * (Reading(*json, name) / expected - 1));
      EXPECT_NEAR(Reading(*json, name), expected, 0.005 * expected) << name << " " << run;
    }
    // 1.711 V shows as the designed card shows 0.9 of its 1.90 V: to 20 mV, 1.72 V.
    EXPECT_EQ(Named((*json)["components"], "Panel10")["caption"].string,
              SourceVoltageText(32700, 0.9) + " V");
  }
  // Uncalibrated, the same card is 28 % off on the voltmeter: the test does tell them apart.
  const Json raw = [&] {
    const TempFolder other("tk7bench-uncalibrated");
    const ScopedVariable fresh("XDG_CONFIG_HOME", other.Path().string());
    return Snapshot(kSteady, "-raw");
  }();
  EXPECT_NEAR(Reading(raw, "VoltageReading") / Reading(restarted, "VoltageReading"), 0.8, 0.01);

  const TSettings stored((home.Path() / "tk7bench" / "tk7bench.conf").string());
  EXPECT_NEAR(stored.ReadFloat(SettingsKey::Calibration::Source("sim"), 1), 0.9, 0.001);
  EXPECT_NEAR(stored.ReadFloat(SettingsKey::Calibration::Voltmeter("sim"), 1), 1 / 0.8, 0.01);
  EXPECT_NEAR(stored.ReadFloat(SettingsKey::Calibration::Ammeter("sim"), 1), 1 / 1.25, 0.01);
}

// The card's response calibrated through the snapshot tool, in real time, on a card as imperfect
// as a real one: `calibrate-response:100` with a 100 ohm resistor in place of the device, then, in
// a second start that finds the table stored, a sweep of an R-L network from 50 Hz to 8 kHz. Every
// point read reads |Z| within 0.5 % and phase within 0.3 degrees of the network's, and so do the
// live readings of the last tone, which say they were corrected; where the card alone is off by
// 72 degrees at 8 kHz (the in-process response test prints the uncalibrated errors).
TEST_F(CalibrationRealTime, ResponseCalibratedWithAResistorReadsANetworkTrue) {
  const ScopedVariable card("TK7BENCH_SIM_CARD",
                            "skew:25,highpass:15,22,lowpass:9000,noise:-90,clock:80");
  Snapshot({"wait:500", "calibrate-response:100"}, "-response");

  const ScopedVariable network("TK7BENCH_SIM_DUT", "rl:50,0.02");
  const auto truth = [](double hertz) {
    return std::complex<double>(50, 2 * std::numbers::pi * hertz * 0.02);
  };
  const SnapshotFiles files("-swept");
  const std::string csv = files.Beside("run.csv");
  const ToolRun run = files.Run({"wait:500", "click:automat1", "set:Edit206=50", "set:Edit216=8000",
                                 "set:Edit223=795", "set:Edit222=1", "click:Button203",
                                 "wait:15000", "export:" + csv});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Json json = files.ReadJson();
  EXPECT_TRUE(json["messages"].array.empty());

  const auto lines = Split(ReadFile(csv), "\r\n");
  ASSERT_GE(lines.size(), 12u) << ReadFile(csv);  // the header and eleven points
  int measured = 0;  // a step whose block a loaded machine held up is a row without readings
  double worstPercent = 0, worstDeg = 0;
  for (int i = 0; i < 11; ++i) {
    const auto fields = Split(lines[i + 1], ",");
    ASSERT_EQ(fields.size(), 12u) << lines[i + 1];
    if (!fields[11].empty()) continue;
    ++measured;
    const std::complex<double> z = truth(std::stod(fields[1]));
    worstPercent = std::max(worstPercent, 100 * std::abs(std::stod(fields[5]) / std::abs(z) - 1));
    worstDeg =
        std::max(worstDeg, std::abs(std::stod(fields[6]) - std::arg(z) * 180 / std::numbers::pi));
  }
  std::printf("rl:50,0.02 calibrated, in real time: %d points, worst %.3f %% and %.3f deg\n",
              measured, worstPercent, worstDeg);
  EXPECT_GE(measured, 9);
  EXPECT_LT(worstPercent, 0.5);
  EXPECT_LT(worstDeg, 0.3);

  const Json& readings = json["readings"];
  const std::complex<double> z = truth(readings["GeneratorFrequency"].number);
  EXPECT_TRUE(readings["ImpedanceCorrected"].boolean);
  EXPECT_NEAR(readings["Impedance"].number, std::abs(z), 0.005 * std::abs(z));
  EXPECT_NEAR(readings["Phase"].number, std::arg(z) * 180 / std::numbers::pi, 0.3);
}

}  // namespace
