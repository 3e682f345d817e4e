// The sound devices the bench runs on and their levels: the device dialog of the tools menu (a
// choice applies at once, the generator going on, and is remembered; Cancel changes nothing; the
// command line chooses for one run only), and the notice that the output or the capture is below
// full level. On the virtual card's manual clock, and in real time on a private PulseAudio server
// with two sinks, where amixer changes the levels from outside as any mixer program would.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PulseLoop.h"
#include "RunningForm.h"
#include "ScopedVariable.h"
#include "SnapshotTool.h"
#include "audio/AudioIO.h"
#include "audio/AudioMixer.h"
#include "measure/Generator.h"
#include "shell/DeviceDialog.h"
#include "shell/SettingsKeys.h"
#include "winmm/Devices.h"
#include "winmm/Levels.h"
#include "winmm/SoundSystem.h"
#include "winmm/sim/SimMixer.h"

namespace {

namespace fs = std::filesystem;

String FirstWord(const String& text) {
  return text.substr(0, text.find(' '));
}

TDeviceDialog& OpenDeviceDialog() {
  Form1->SoundCardItem->Click();
  EXPECT_NE(Form1->DeviceDialog, nullptr);
  return *Form1->DeviceDialog;
}

class DeviceDialogTest : public RunningFormWithSettings {};

// The lists hold every device of their direction as "ID — description" and show the choice in
// force; the virtual card is last in both.
TEST_F(DeviceDialogTest, ListsTheDevicesOfEachDirectionAndShowsTheChoiceInForce) {
  TDeviceDialog& dialog = OpenDeviceDialog();
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.Caption(), "Zvuková karta");
  std::vector<String> outputs, inputs;
  for (const winmm::DeviceInfo& device : winmm::ListDevices()) {
    const String item = device.id + " — " + device.description;
    if (device.playback) outputs.push_back(item);
    if (device.capture) inputs.push_back(item);
  }
  EXPECT_EQ(dialog.DeviceOutput->Items(), outputs);
  EXPECT_EQ(dialog.DeviceInput->Items(), inputs);
  EXPECT_EQ(dialog.DeviceOutput->Text(), outputs.back());
  EXPECT_EQ(FirstWord(dialog.DeviceInput->Text()), "sim");
}

// OK reopens everything on the devices chosen: the output plays the generator's frequency and
// amplitude as they were, from the start of a new stream, with the volume start-up set; the input
// records again and a new mixer is open. The choice is in the settings file for the next run.
TEST_F(DeviceDialogTest, OkReopensTheStreamsAndTheMixerAndTheGeneratorGoesOn) {
  Form1->TrackBar2->SetPosition(440);
  Form1->TrackBar1->SetPosition(200);
  ASSERT_EQ(simcard::CompleteOutput(4), 4);
  Application->ProcessMessages();
  TDeviceDialog& dialog = OpenDeviceDialog();
  const std::size_t before = simcard::PlayedSamples().size();

  dialog.DeviceOk->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(dialog.ModalResult(), TModalResult::mrOk);
  EXPECT_EQ(simcard::QueuedInput(), 2) << "the input records again";
  ASSERT_EQ(simcard::CompleteOutput(2), 2);
  const std::vector<std::int16_t> played = simcard::PlayedSamples();
  ASSERT_EQ(played.size(), before + 2 * 4096);
  for (int n = 0; n < 2 * 4096; n += 97) {
    EXPECT_EQ(played[before + static_cast<std::size_t>(n)], SineSample(n, 22050, 440, 20000)) << n;
  }
  EXPECT_EQ(simcard::OutputVolume(), 0x0000FFFFu);
  EXPECT_TRUE(Form1->AudioMixer1->IsOpen());
  EXPECT_EQ(Form1->Generator.Frequency, 440);
  EXPECT_EQ(Form1->Generator.Amplitude, 20000);
  FeedInputBlock(1000, 1000);
  Application->DoIdle();
  EXPECT_EQ(Form1->Panel2->Caption(), "0.33 V") << "the meters read the new input";

  const TSettings stored(file.string());
  EXPECT_EQ(stored.ReadString(SettingsKey::Devices::Input, ""), "sim");
  EXPECT_EQ(stored.ReadString(SettingsKey::Devices::Output, ""), "sim");
  EXPECT_TRUE(RecordedMessages.empty());
}

TEST_F(DeviceDialogTest, CancelChangesNothing) {
  const HWAVEOUT output = Form1->AudioOut1->DeviceHandle();
  TDeviceDialog& dialog = OpenDeviceDialog();
  dialog.DeviceOutput->SetText("tk7second");
  dialog.DeviceCancel->Click();
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(dialog.ModalResult(), TModalResult::mrCancel);
  EXPECT_EQ(Form1->AudioOut1->DeviceHandle(), output);
  EXPECT_EQ(winmm::ChosenDevices().output, "sim");
  EXPECT_FALSE(fs::exists(file.parent_path())) << "nothing was written";

  OpenDeviceDialog();
  EXPECT_EQ(FirstWord(dialog.DeviceOutput->Text()), "sim") << "opened afresh";
}

// A blank box names no device: OK says which, leaves the dialog open with the focus there, and
// changes nothing.
TEST_F(DeviceDialogTest, ABlankBoxIsRefused) {
  const HWAVEOUT output = Form1->AudioOut1->DeviceHandle();
  TDeviceDialog& dialog = OpenDeviceDialog();
  for (const auto& [box, told] :
       {std::pair{dialog.DeviceOutput, "Vyberte nebo napište zařízení výstupu."},
        std::pair{dialog.DeviceInput, "Vyberte nebo napište zařízení vstupu."}}) {
    const String before = box->Text();
    box->SetText("   ");
    dialog.DeviceOk->Click();
    EXPECT_TRUE(dialog.Visible());
    EXPECT_EQ(dialog.DeviceMessage->Caption(), told);
    EXPECT_TRUE(box->Focused());
    box->SetText(before);
  }
  EXPECT_EQ(Form1->AudioOut1->DeviceHandle(), output);
  EXPECT_FALSE(fs::exists(file.parent_path())) << "nothing was written";
  dialog.DeviceOk->Click();
  EXPECT_FALSE(dialog.Visible());
  OpenDeviceDialog();
  EXPECT_EQ(dialog.DeviceMessage->Caption(), "") << "opened afresh";
}

// The virtual card cannot be paired with a real device: a choice of it for one direction puts
// both on it, and the window says so rather than changing the other silently.
TEST_F(DeviceDialogTest, AChoiceTheVirtualCardOverrulesIsTold) {
  TDeviceDialog& dialog = OpenDeviceDialog();
  dialog.DeviceInput->SetText("default");
  dialog.DeviceOk->Click();
  EXPECT_EQ(winmm::ChosenDevices().input, "sim");
  ASSERT_TRUE(Form1->SettingsNotice->Visible());
  EXPECT_EQ(Form1->SettingsNoticeText->Caption(),
            "Virtuální karta (sim) zastupuje kartu i jednotku TK7 zároveň, proto platí pro oba "
            "směry: výstup „sim“, vstup „sim“.");

  Form1->SettingsNoticeButton->Click();
  OpenDeviceDialog().DeviceOk->Click();
  EXPECT_FALSE(Form1->SettingsNotice->Visible()) << "a choice kept as asked is not told";
}

// A device without a mixer is told as at start-up, and the sound runs on all the same.
TEST_F(DeviceDialogTest, ADeviceWithoutAMixerIsToldAndTheSoundGoesOn) {
  TDeviceDialog& dialog = OpenDeviceDialog();
  simcard::FailNext(simcard::Call::MixerNoDevices, MMSYSERR_NODRIVER);
  dialog.DeviceOk->Click();
  EXPECT_EQ(RecordedMessages, (std::vector<String>{"No mixer device present in this system."}));
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(Form1->AudioMixer1->IsOpen());
  EXPECT_EQ(simcard::QueuedOutput(), 4);
  EXPECT_EQ(simcard::QueuedInput(), 2);
  EXPECT_FALSE(Form1->LevelNotice->Visible());
}

// A start-up that stopped at a missing mixer measured nothing; a device chosen afterwards that
// has one starts the measuring cycle, with no restart.
class StartedWithoutAMixer : public RunningFormWithSettings {
  void BeforeSettings() override {
    simcard::FailNext(simcard::Call::MixerNoDevices, MMSYSERR_NODRIVER);
  }
};

TEST_F(StartedWithoutAMixer, AWorkingDeviceChosenLaterMeasures) {
  ASSERT_EQ(RecordedMessages, (std::vector<String>{"No mixer device present in this system."}));
  ASSERT_FALSE(Application->OnIdle) << "start-up stops at the mixer";
  OpenDeviceDialog().DeviceOk->Click();
  EXPECT_TRUE(Form1->AudioMixer1->IsOpen());
  ASSERT_TRUE(Application->OnIdle);
  FeedInputBlock(1000, 1000);
  Application->DoIdle();
  EXPECT_GT(Form1->Voltmeter.Reading, 0);
  EXPECT_GT(Form1->Ammeter.Reading, 0);
  EXPECT_EQ(Form1->Generator.Frequency, 50) << "the slider stays where the user left it";
}

// --input and --output choose for one run; the dialog's choice is remembered. Run as the tool
// runs the program, with a configuration folder of the test's own.
TEST(DeviceChoice, TheCommandLineChoosesForOneRunAndTheDialogRemembers) {
  const TempFolder home("tk7bench-devices");
  const ScopedVariable config("XDG_CONFIG_HOME", home.Path().string());
  const fs::path stored = home.Path() / "tk7bench" / "tk7bench.conf";
  const SnapshotFiles files;

  ToolRun run = files.Run({"wait:200"}, {"--input", "sim", "--output", "sim"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(fs::exists(stored)) << "the command line stores nothing";

  run = files.Run({"click:SoundCardItem", "set:DeviceOutput=sim", "click:DeviceOk", "wait:200"},
                  {"--virtual-card"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(files.ReadJson()["messages"].array.empty());
  const TSettings settings(stored.string());
  EXPECT_EQ(settings.ReadString(SettingsKey::Devices::Output, ""), "sim");
  EXPECT_EQ(settings.ReadString(SettingsKey::Devices::Input, ""), "sim");
}

// --- the level notice -----------------------------------------------------------------------

// The virtual card starts with its output at 50 % and its recording at 60 %.
class LevelNoticeTest : public RunningFormWithSettings {
 protected:
  void BeforeSettings() override { simcard::ResetMixer(); }
  void TearDown() override {
    startingLevels.reset();
    RunningFormWithSettings::TearDown();
  }
  std::optional<ScopedVariable> startingLevels{std::in_place, "TK7BENCH_SIM_LEVELS",
                                               "out:50,in:60"};
};

void SetRecordingMute(bool muted) {
  const TDestination& recording = *Form1->AudioMixer1->Roles().WaveInDest;
  const TAudioControl& mute = *recording.Controls.at(static_cast<std::size_t>(recording.MuteIndex));
  simcard::SetMixerControl(mute.ControlID, {muted ? 1u : 0u});
  Application->ProcessMessages();  // the mixer's notice, as from another program
}

TEST_F(LevelNoticeTest, SaysWhichLevelIsLowAndGoesWhenBothAreFull) {
  ASSERT_TRUE(Form1->LevelNotice->Visible());
  EXPECT_EQ(Form1->LevelNoticeText->Caption(),
            "Hlasitost není plná: výstup 50 % místo 100 %, záznam 60 % místo 100 % – přístroje "
            "proto neukazují správně.");
  EXPECT_EQ(Form1->LevelNoticeButton->Caption(), "nastavit 100 %");
  // Below the designed client area, which stays as it was; the window grows to show it.
  EXPECT_EQ(Form1->LevelNotice->Top(), 539);
  EXPECT_EQ(Form1->ClientHeight(), 539 + Form1->LevelNotice->Height());
  EXPECT_EQ(Form1->ClientWidth(), 792);
  EXPECT_TRUE(RecordedMessages.empty()) << "a notice, not an error box";
  Application->ShowMainForm();
  Application->ProcessMessages();
  const TScreenshot withNotice = Form1->Screenshot();

  Form1->LevelNoticeButton->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(Form1->LevelNotice->Visible());
  EXPECT_EQ(Form1->ClientHeight(), 539);
  winmm::MixerLevels levels;
  ASSERT_TRUE(winmm::ReadMixerLevels(Form1->AudioMixer1->MixerHandle(), &levels));
  EXPECT_TRUE(levels.Full());
  EXPECT_EQ(winmm::sim::MixerLevelGains().output, 1.0) << "the card plays at full level";

  // Nothing the designed window shows moved or changed under the notice.
  const TScreenshot without = Form1->Screenshot();
  ASSERT_EQ(without.Width, withNotice.Width);
  ASSERT_EQ(withNotice.Height, without.Height + Form1->LevelNotice->Height());
  const auto differ =
      std::mismatch(without.Pixels.begin(), without.Pixels.end(), withNotice.Pixels.begin());
  EXPECT_EQ(differ.first, without.Pixels.end())
      << "differs at row " << (differ.first - without.Pixels.begin()) / without.Width << ", column "
      << (differ.first - without.Pixels.begin()) % without.Width;

  // Changed by another program: the mixer's notices bring the notice back and take it away.
  SetRecordingMute(true);
  ASSERT_TRUE(Form1->LevelNotice->Visible());
  EXPECT_EQ(Form1->LevelNoticeText->Caption(),
            "Hlasitost není plná: záznam ztlumený – přístroje proto neukazují správně.");
  SetRecordingMute(false);
  EXPECT_FALSE(Form1->LevelNotice->Visible());
  EXPECT_EQ(Form1->ClientHeight(), 539);
}

// --- in real time on a sound server ---------------------------------------------------------

// The bench on ALSA's default devices, which lead to a private PulseAudio server whose default
// sink loops back into its default source; its second sink, tk7second, loops nowhere.
class ServerRealTime : public RunningFormWithSettings {
 protected:
  void BeforeSettings() override {
    if (!server.RequireUp()) return;
    ASSERT_EQ(std::system("amixer -q -D default set Master 100% unmute && "
                          "amixer -q -D default set Capture 100% cap"),
              0);
    winmm::UseSoundSystem("alsa");
  }
  void TearDown() override {
    RunningFormWithSettings::TearDown();
    winmm::UseSoundSystem("sim");
  }

  // Runs the program's own loop until `done`, at most `seconds`.
  static bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) Application->RunFor(20);
    return done();
  }
  static void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  static void ChooseOutput(const String& id) {
    TDeviceDialog& dialog = OpenDeviceDialog();
    dialog.DeviceOutput->SetText(id);
    dialog.DeviceOk->Click();
  }
  static std::string GeneratorSink() {
    return DeviceOfStream("sink-inputs", "tk7bench — generator");
  }

  // Outlives TearDown, which closes the bench's streams on it first.
  const PulseLoop server{PulseSinks::LoopAndSecond};
};

// The output chosen in the dialog takes the generator there at once, without a restart: on the
// second sink nothing comes back into the line input, and back on the default sink it does. The
// source's correction is that of the output in use.
TEST_F(ServerRealTime, SwitchingTheOutputMovesTheGeneratorWithoutARestart) {
  Application->Settings().WriteFloat(SettingsKey::Calibration::Source("tk7second"), 0.5);
  RunFor(1.5);
  EXPECT_EQ(GeneratorSink(), "tk7loop");
  EXPECT_GT(Form1->Voltmeter.Reading, 1000) << "mV: the loop brings the generator back";
  EXPECT_EQ(Form1->Panel10->Caption(), "1.90 V");

  ChooseOutput("tk7second");
  EXPECT_EQ(Form1->Panel10->Caption(), "0.96 V");
  EXPECT_TRUE(RunUntil([] { return GeneratorSink() == "tk7second"; })) << GeneratorSink();
  EXPECT_TRUE(RunUntil([] { return Form1->Voltmeter.Reading < 1.0; }))
      << Form1->Voltmeter.Reading << " mV: nothing comes back from the second sink";
  EXPECT_EQ(Form1->Generator.Amplitude, 32700);
  EXPECT_EQ(Form1->Generator.Frequency, 100);

  ChooseOutput("default");
  EXPECT_EQ(Form1->Panel10->Caption(), "1.90 V");
  EXPECT_TRUE(RunUntil([] { return GeneratorSink() == "tk7loop"; })) << GeneratorSink();
  EXPECT_TRUE(RunUntil([] { return Form1->Voltmeter.Reading > 1000; }))
      << Form1->Voltmeter.Reading << " mV";
  EXPECT_TRUE(RecordedMessages.empty()) << RecordedMessages.front();
  EXPECT_EQ(TSettings(file.string()).ReadString(SettingsKey::Devices::Output, ""), "default");
}

// amixer lowering the capture shows the notice, raising it hides it; the notice's button sets
// the server's volumes to full.
TEST_F(ServerRealTime, TheNoticeFollowsTheServersLevelsChangedFromOutside) {
  // The server tells a volume and a mute set at once one after the other: the notice says the
  // one, then both.
  const auto says = [](const char* text) {
    return [text] {
      return Form1->LevelNotice->Visible() &&
             Form1->LevelNoticeText->Caption().find(text) != std::string::npos;
    };
  };
  const auto hidden = [] { return !Form1->LevelNotice->Visible(); };
  EXPECT_TRUE(hidden());
  ASSERT_EQ(std::system("amixer -q -D default set Capture 60%"), 0);
  ASSERT_TRUE(RunUntil(says("záznam 60 % místo 100 %"))) << Form1->LevelNoticeText->Caption();
  ASSERT_EQ(std::system("amixer -q -D default set Capture 100%"), 0);
  EXPECT_TRUE(RunUntil(hidden));

  ASSERT_EQ(std::system("amixer -q -D default set Master 40% mute"), 0);
  ASSERT_TRUE(RunUntil(says("výstup 40 % místo 100 % a ztlumený")))
      << Form1->LevelNoticeText->Caption();
  Form1->LevelNoticeButton->Click();
  EXPECT_TRUE(RunUntil(hidden));
  const std::string master = CommandOutput("amixer -D default sget Master");
  EXPECT_NE(master.find("[100%] [on]"), std::string::npos) << master;
}

}  // namespace
