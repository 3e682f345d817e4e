// The bench when its sound devices fail: for every fault the virtual card can be told to make, what
// the user is shown, what the meters read meanwhile, and whether and how playing and measuring
// resume. The real form, started as the program starts it, on the card's manual clock.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "RunningForm.h"
#include "audio/AudioIO.h"
#include "measure/Generator.h"

namespace {

constexpr int kQuickRetry = 20;  // ms: the streams reopen many times a second in these tests
constexpr int kBufferSamples = 4096;
constexpr std::int32_t kPointerAtZero = 50;  // every scale puts its zero at x = 50

// The box's text: "Zvukový výstup" or "Zvukový vstup", the virtual card's name, what failed.
String Told(const char* direction, const char* what) {
  return String("Zvukový ") + direction + " 'virtual sound card' " + what;
}

const char* const kLost =
    "přestal fungovat. Zvukové zařízení se za chodu ztratilo (bylo odpojeno, nebo se zastavil "
    "zvukový server). (virtual sound card: unplugged)";

// The two streams fail on threads of their own: which one is told first is open.
std::vector<String> Sorted(std::vector<String> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Runs the program's loop until `done`, a second at most.
bool RunUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!done() && std::chrono::steady_clock::now() < until) Application->RunFor(10);
  return done();
}

// One idle pass, and what the meters show after it.
void ExpectMeters(const char* volts, const char* milliamperes) {
  Application->DoIdle();
  EXPECT_EQ(Form1->Panel2->Caption(), volts);
  EXPECT_EQ(Form1->Panel3->Caption(), milliamperes);
}

void ExpectMetersAtZero() {
  ExpectMeters("0.00 V", "0.0 mA");
  EXPECT_EQ(Form1->Voltmeter.Reading, 0);
  EXPECT_EQ(Form1->Ammeter.Reading, 0);
  EXPECT_EQ(Form1->Voltmeter.PointerShownX, kPointerAtZero);
  EXPECT_EQ(Form1->Ammeter.PointerShownX, kPointerAtZero);
}

// The next buffer the card plays, compared with the generator's sine; `firstSample` counts from
// the stream's opening.
void ExpectNextBufferPlays(std::int32_t frequency, std::int32_t amplitude,
                           std::int64_t firstSample = 0) {
  const std::size_t before = simcard::PlayedSamples().size();
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Application->ProcessMessages();
  const std::vector<std::int16_t> played = simcard::PlayedSamples();
  ASSERT_EQ(played.size(), before + kBufferSamples);
  for (int n = 0; n < kBufferSamples; ++n) {
    ASSERT_EQ(played[before + n], SineSample(firstSample + n, 22050, frequency, amplitude)) << n;
  }
}

// A constant block whose readings are known: 0.33 V and 44.5 mA.
constexpr std::int16_t kBlockValue = 1000;

// How a fault ends.
enum class Ends {
  WhenLifted,  // the card stops failing that call (another program let go of the device)
  CardBack,    // the lost card is there again
  Never,       // not while the test looks
};

struct StreamFault {
  const char* name;  // what TK7BENCH_SIM_FAULTS takes
  std::vector<String> shown;
  bool inputDelivers, outputPlays;  // while the fault lasts
  Ends ends;
};

void PrintTo(const StreamFault& c, std::ostream* out) {
  *out << c.name;
}

// The card's loss comes 3 s after its first open and its return 2 s later; on the manual clock
// the card is told to lose its devices and bring them back instead.
bool ByLoss(const StreamFault& c) {
  return std::string(c.name).starts_with("device-");
}

// The form started with the case's fault in TK7BENCH_SIM_FAULTS, as a user would ask for it.
template <class Case>
class StartedWithFault : public RunningForm, public ::testing::WithParamInterface<Case> {
 protected:
  void BeforeStart() override {
    setenv("TK7BENCH_SIM_FAULTS", this->GetParam().name, 1);
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
  }
  void TearDown() override {
    unsetenv("TK7BENCH_SIM_FAULTS");
    RunningForm::TearDown();
  }
};

// Each case named after its fault.
template <class Case>
std::string FaultName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  std::erase(name, '-');
  return name;
}

class SoundFault : public StartedWithFault<StreamFault> {
 protected:
  void BeforeStart() override {
    if (!ByLoss(GetParam())) StartedWithFault::BeforeStart();
  }
};

TEST_P(SoundFault, IsShownOnceReadsZeroWithoutInputAndResumesWithTheGeneratorsSettings) {
  const StreamFault& c = GetParam();
  Form1->AudioIn1->SetRetryInterval(kQuickRetry);
  Form1->AudioOut1->SetRetryInterval(kQuickRetry);
  if (ByLoss(c)) {
    FeedInputBlock(kBlockValue, kBlockValue);
    ExpectMeters("0.33 V", "44.5 mA");
    simcard::LoseDevices();
    Application->ProcessMessages();
  }

  // Told once, however often the streams try again and the amplitude slider restarts the output.
  EXPECT_EQ(Sorted(RecordedMessages), Sorted(c.shown));
  Application->RunFor(10 * kQuickRetry);
  Form1->TrackBar1->SetPosition(200);
  Form1->TrackBar2->SetPosition(300);
  Application->RunFor(10 * kQuickRetry);
  EXPECT_EQ(Sorted(RecordedMessages), Sorted(c.shown));

  // The meters show what comes in, and zero while nothing does: never the last block.
  if (c.inputDelivers) {
    FeedInputBlock(kBlockValue, kBlockValue);
    ExpectMeters("0.33 V", "44.5 mA");
  } else {
    EXPECT_EQ(simcard::CompleteInput(1), 0);
    ExpectMetersAtZero();
  }
  EXPECT_EQ(simcard::QueuedOutput() > 0, c.outputPlays);

  switch (c.ends) {
    case Ends::Never:
      Application->RunFor(10 * kQuickRetry);
      EXPECT_FALSE(Form1->AudioOut1->DeviceOpen());
      EXPECT_FALSE(Form1->AudioIn1->DeviceOpen());
      ExpectMetersAtZero();
      return;
    case Ends::WhenLifted:
      unsetenv("TK7BENCH_SIM_FAULTS");
      simcard::Reset();
      simcard::SetClock(simcard::Clock::Manual);
      break;
    case Ends::CardBack:
      simcard::BringDevicesBack();
      break;
  }
  // Within a retry, by themselves: the output asks for its buffers as at a start, so it plays the
  // settings made while it was gone, and the meters read the next block.
  ASSERT_TRUE(
      RunUntil([] { return Form1->AudioOut1->DeviceOpen() && Form1->AudioIn1->DeviceOpen(); }));
  if (!c.outputPlays) ExpectNextBufferPlays(300, 20000);
  FeedInputBlock(kBlockValue, kBlockValue);
  ExpectMeters("0.33 V", "44.5 mA");
  EXPECT_FALSE(Form1->AudioOut1->Faulted());
  EXPECT_FALSE(Form1->AudioIn1->Faulted());
  EXPECT_EQ(Sorted(RecordedMessages), Sorted(c.shown)) << "no second box for the same failure";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoundFault,
    ::testing::Values(
        StreamFault{
            "wave-out-open",
            {Told("výstup", "nelze otevřít. Zvukové zařízení už používá jiný proud nebo program.")},
            true,
            false,
            Ends::WhenLifted},
        StreamFault{"wave-out-write",
                    {Told("výstup", "přestal fungovat. Pro zvukové zařízení není dost paměti.")},
                    true,
                    false,
                    Ends::WhenLifted},
        StreamFault{
            "wave-in-open",
            {Told("vstup", "nelze otevřít. Zvukové zařízení už používá jiný proud nebo program.")},
            false,
            true,
            Ends::WhenLifted},
        StreamFault{
            "wave-in-start",
            {Told("vstup", "nelze spustit. Zvukové zařízení ohlásilo blíže neurčenou chybu.")},
            false,
            true,
            Ends::WhenLifted},
        StreamFault{"wave-in-add",
                    {Told("vstup", "přestal fungovat. Pro zvukové zařízení není dost paměti.")},
                    false,
                    true,
                    Ends::WhenLifted},
        StreamFault{"device-lost",
                    {Told("výstup", kLost), Told("vstup", kLost)},
                    false,
                    false,
                    Ends::Never},
        StreamFault{"device-back",
                    {Told("výstup", kLost), Told("vstup", kLost)},
                    false,
                    false,
                    Ends::CardBack}),
    FaultName<StreamFault>);

class Faults : public RunningForm {
 protected:
  void SetUp() override {
    RunningForm::SetUp();
    Form1->AudioIn1->SetRetryInterval(kQuickRetry);
    Form1->AudioOut1->SetRetryInterval(kQuickRetry);
  }
  void TearDown() override {
    Application->SetMessageBoxHook([](const String& text) { RecordedMessages.push_back(text); });
    RunningForm::TearDown();
  }
};

// The amplitude slider starts a stopped generator again; a start that fails is shown like any
// other, and the output comes back by itself with the slider's setting.
TEST_F(Faults, AFailedRestartFromTheAmplitudeSliderIsShown) {
  Form1->AudioOut1->StopNow();
  Application->ProcessMessages();
  simcard::FailNext(simcard::Call::WaveOutOpen, MMSYSERR_ALLOCATED);
  Form1->TrackBar1->SetPosition(100);
  Application->ProcessMessages();
  EXPECT_EQ(RecordedMessages,
            std::vector<String>{Told("výstup",
                                     "nelze otevřít. Zvukové zařízení už používá jiný "
                                     "proud nebo program.")});
  ASSERT_TRUE(RunUntil([] { return Form1->AudioOut1->DeviceOpen(); }));
  ExpectNextBufferPlays(100, 10000);
  EXPECT_EQ(RecordedMessages.size(), 1u);
}

// An error box waits for the user while the program's loop goes on, and the streams may come back
// before it is closed. The block that arrived meanwhile is measured, not wiped as stale.
TEST_F(Faults, ABlockThatCameWhileTheBoxWasUpIsMeasured) {
  FeedInputBlock(kBlockValue, kBlockValue);
  Application->SetMessageBoxHook([](const String& text) {
    RecordedMessages.push_back(text);
    if (!text.starts_with("Zvukový vstup")) return;
    simcard::BringDevicesBack();
    ASSERT_TRUE(RunUntil([] { return Form1->AudioIn1->DeviceOpen(); }));
    FeedInputBlock(kBlockValue, kBlockValue);
  });
  simcard::LoseDevices();
  Application->ProcessMessages();
  ASSERT_EQ(RecordedMessages.size(), 2u);
  EXPECT_FALSE(Form1->AudioIn1->Faulted());
  ExpectMeters("0.33 V", "44.5 mA");
}

struct MixerFault {
  const char* name;  // what TK7BENCH_SIM_FAULTS takes
  const char* shown;
};

void PrintTo(const MixerFault& c, std::ostream* out) {
  *out << c.name;
}

class MixerFaultAtStart : public StartedWithFault<MixerFault> {
 protected:
  static void Tick() { Form1->Timer1->OnTimer(Form1->Timer1); }
};

// Start-up stops at the mixer as designed: its text once, no input, no idle cycle, the sweep
// timer left running. Its ticks step nothing until a sweep is started: the generator keeps
// 50 Hz and the frequency slider keeps what the user sets; a sweep then steps as ever.
TEST_P(MixerFaultAtStart, ShowsItsTextAndTheTimerLeavesTheGeneratorAlone) {
  EXPECT_EQ(RecordedMessages, std::vector<String>{GetParam().shown});
  EXPECT_FALSE(Application->OnIdle);
  EXPECT_EQ(simcard::QueuedInput(), 0);
  EXPECT_EQ(Form1->Voltmeter.Reading, 0);
  EXPECT_EQ(Form1->Ammeter.Reading, 0);
  ASSERT_TRUE(Form1->Timer1->Enabled());

  Tick();
  EXPECT_EQ(Form1->Generator.Frequency, 50);
  EXPECT_EQ(Form1->TrackBar2->Position(), 50);
  ASSERT_EQ(simcard::CompleteOutput(4), 4);
  Application->ProcessMessages();
  ExpectNextBufferPlays(50, 32700, 4 * kBufferSamples);

  Form1->TrackBar2->SetPosition(500);
  Tick();
  EXPECT_EQ(Form1->Generator.Frequency, 500);
  EXPECT_EQ(Form1->TrackBar2->Position(), 500);
  EXPECT_EQ(Form1->Panel18->Caption(), "frekvence [500Hz]");

  ClickMenu("automat1");
  Form1->Button203->Click();
  EXPECT_EQ(Form1->Generator.Frequency, 100);
  Tick();
  EXPECT_EQ(Form1->Generator.Frequency, 110);
  EXPECT_EQ(Form1->TrackBar2->Position(), 110);
  EXPECT_EQ(RecordedMessages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MixerFaultAtStart,
    ::testing::Values(MixerFault{"mixer-none", "No mixer device present in this system."},
                      MixerFault{"mixer-caps",
                                 "Function mixerGetDevCaps failed. Mixer device ID: 0"},
                      MixerFault{"mixer-open", "Function mixerOpen failed"}),
    FaultName<MixerFault>);

// A recording the virtual card cannot play is told in the window's notice, not only on standard
// error, and the bench goes on with the virtual unit.
class UnplayableRecording : public RunningForm {
 protected:
  void BeforeStart() override {
    setenv("TK7BENCH_SIM_INPUT", kPath, 1);
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
  }
  void TearDown() override {
    RunningForm::TearDown();
    unsetenv("TK7BENCH_SIM_INPUT");
    simcard::Reset();
  }
  static constexpr const char* kPath = "/nonexistent/line.wav";
};

TEST_F(UnplayableRecording, IsToldInTheWindowsNotice) {
  Application->ProcessMessages();
  ASSERT_TRUE(Form1->SettingsNotice->Visible());
  const String told = Form1->SettingsNoticeText->Caption();
  EXPECT_NE(told.find(kPath), String::npos) << told;
  EXPECT_NE(told.find("měří virtuální jednotka"), String::npos) << told;
  EXPECT_TRUE(RecordedMessages.empty());  // a notice, not an error box
}

}  // namespace
