// Capture and RMS meters, the sine generator and its sliders, and the automatic sweep, driven
// through the real form on the virtual sound card.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "audio/AudioIO.h"
#include "measure/Generator.h"
#include "measure/Meter.h"
#include "measure/Rounding.h"
#include "shell/Unit1.h"
#include "tk7/Calibration.h"
#include "winmm/sim/SimCard.h"
#include "winmm/sim/SimNetwork.h"

namespace {

constexpr int kBlockFrames = 8000;  // one input block: 32,000 bytes of 16-bit stereo
constexpr int kOutputSamples = 4096;

String ConversionError(const String& text) {
  return "'" + text + "' is not a valid integer value";
}

// The real form, started as the program starts it, on the virtual card with a manual clock:
// nothing moves until a test completes buffers or ticks the sweep timer.
class MeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
    RecordedMessages.clear();
    Application->CreateForm(Form1);
    Application->ProcessMessages();
  }

  void TearDown() override {
    Application->OnIdle = nullptr;
    Application->DestroyForms();
    Form1 = nullptr;
    simcard::Reset();
  }

  // The card records one block of interleaved stereo samples; the stream hands it to the form and
  // one idle pass measures it.
  static void RecordBlock(std::vector<std::int16_t> interleaved) {
    simcard::SetInputSamples(std::move(interleaved));
    ASSERT_EQ(simcard::CompleteInput(1), 1);
    Application->ProcessMessages();
    Application->DoIdle();
  }

  // Opens the output stream afresh with the given settings and lets the card play the first
  // `buffers` buffers; returns what it played.
  static std::vector<std::int16_t> PlayFromOpening(std::int32_t frequency, std::int32_t amplitude,
                                                   int buffers) {
    Form1->AudioOut1->StopNow();
    Application->ProcessMessages();
    const std::size_t before = simcard::PlayedSamples().size();
    Form1->Generator.Frequency = frequency;
    Form1->Generator.Amplitude = amplitude;
    EXPECT_TRUE(Form1->AudioOut1->StartStream(Form1->AudioOut1));
    EXPECT_EQ(simcard::CompleteOutput(buffers), buffers);
    Application->ProcessMessages();
    const std::vector<std::int16_t> played = simcard::PlayedSamples();
    return {played.begin() + static_cast<std::ptrdiff_t>(before), played.end()};
  }

  static void Tick() { Form1->Timer1->OnTimer(Form1->Timer1); }
};

std::vector<std::int16_t> Block(const std::function<std::int16_t(int frame, int channel)>& value) {
  std::vector<std::int16_t> samples(2 * kBlockFrames);
  for (int frame = 0; frame < kBlockFrames; ++frame)
    for (int channel = 0; channel < 2; ++channel)
      samples[2 * frame + channel] = value(frame, channel);
  return samples;
}

// --- Capture and meters -------------------------------------------------------------------------

struct MeterCase {
  const char* name;
  std::function<std::int16_t(int frame, int channel)> sample;
  std::optional<double> ammeterSum, voltmeterSum;
  const char* ammeterText;
  const char* voltmeterText;
};

TEST_F(MeasureTest, MetersReadTheLatestBlockThroughTheIdlePass) {
  const MeterCase cases[] = {
      {"silence", [](int, int) -> std::int16_t { return 0; }, 0, 0, "0.0 mA", "0.00 V"},
      {"all 1000", [](int, int) -> std::int16_t { return 1000; }, 7'999'333'214, 8'000'281'173,
       "44.5 mA", "0.33 V"},
      {"1000 Hz sine",
       [](int frame, int) {
         return static_cast<std::int16_t>(
             RoundHalfEven(10000 * std::sin(2 * std::numbers::pi * 1000 * frame / 44100)));
       },
       std::nullopt, std::nullopt, "308.8 mA", "2.06 V"},
      // The first value is neither smoothed nor summed itself: 500² + 250² + ... + 1².
      {"first sample only",
       [](int frame, int channel) -> std::int16_t { return frame == 0 && channel == 1 ? 1000 : 0; },
       333'214, 0, "0.3 mA", "0.00 V"},
      // Truncation toward zero: -3 then 0 gives -1, then 0; rounding down would never reach 0.
      {"negative decay",
       [](int frame, int channel) -> std::int16_t { return frame == 0 && channel == 1 ? -3 : 0; },
       1, 0, "0.0 mA", "0.00 V"},
  };
  for (const MeterCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBlock(Block(c.sample));
    const TCapture& capture = Form1->Capture;
    EXPECT_EQ(capture.BlockSampleCount, 2 * kBlockFrames);
    EXPECT_EQ(capture.SamplesPerChannel, 16000);
    if (c.ammeterSum) {
      EXPECT_EQ(SmoothedSquareSum(capture.Buffer, 1, capture.SamplesPerChannel, 2), *c.ammeterSum);
    }
    if (c.voltmeterSum) {
      EXPECT_EQ(SmoothedSquareSum(capture.Buffer, 0, capture.SamplesPerChannel, 4),
                *c.voltmeterSum);
    }
    EXPECT_EQ(Form1->Panel3->Caption(), c.ammeterText);
    EXPECT_EQ(Form1->Panel2->Caption(), c.voltmeterText);
  }
}

TEST_F(MeasureTest, ReadingsAreScaledByTheCalibrations) {
  RecordBlock(Block([](int, int) -> std::int16_t { return 1000; }));
  EXPECT_NEAR(Form1->Ammeter.Reading, 44.5459, 1e-4);
  EXPECT_NEAR(Form1->Voltmeter.Reading, 325.275, 1e-3);
  EXPECT_EQ(Form1->Ammeter.Smoothing, 2);
  EXPECT_EQ(Form1->Voltmeter.Smoothing, 4);
}

TEST(MeterText, RoundsHalfwayToEven) {
  struct Case {
    String (*text)(double);
    double reading;
    const char* shown;
  };
  const Case cases[] = {
      {VoltmeterText, 3284.9, "3.28"}, {VoltmeterText, 3285.0, "3.28"},
      {VoltmeterText, 3295.0, "3.30"}, {AmmeterText, 0.25, "0.2"},
      {AmmeterText, 0.75, "0.8"},      {AmmeterText, 308.8329, "308.8"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text(c.reading), c.shown) << c.reading;
}

// A block longer than the capture buffer keeps its first 44,100 samples and writes nothing past
// them; an input stream whose buffers are that long is read over the whole capture buffer and no
// further.
TEST_F(MeasureTest, OversizedBlockStaysInsideTheCaptureBuffer) {
  const std::int32_t samples = kCaptureCapacity + 5000;
  std::vector<std::uint8_t> block(2 * samples);
  for (std::int32_t i = 0; i < samples; ++i) {
    const auto value = static_cast<std::uint16_t>(i < kCaptureCapacity ? 1000 : 0x7FFF);
    block[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
    block[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  std::int32_t size = 2 * samples;
  EXPECT_TRUE(Form1->AudioIn1BufferFilled(block.data(), size));
  EXPECT_EQ(size, 2 * samples);
  EXPECT_EQ(Form1->Capture.BlockSampleCount, kCaptureCapacity);
  EXPECT_EQ(Form1->Capture.Buffer[kCaptureCapacity - 1], 1000);

  EXPECT_EQ(MeterSampleCount(32000), 16000);
  EXPECT_EQ(MeterSampleCount(88200), kCaptureCapacity / 2);
  EXPECT_EQ(MeterSampleCount(2 * samples), kCaptureCapacity / 2);

  Form1->AudioIn1->StopNow();
  Application->ProcessMessages();
  Form1->AudioIn1->SetBufferSize(2 * samples);
  Form1->MeasureCurrent();
  Form1->MeasureVoltage();
  EXPECT_EQ(Form1->Capture.SamplesPerChannel, kCaptureCapacity / 2);
  // A steady 1000 over 22,050 values: RMS just under 1000.
  EXPECT_EQ(Form1->Panel3->Caption(), "63.0 mA");
  EXPECT_EQ(Form1->Panel2->Caption(), "0.46 V");
}

// --- Generator ----------------------------------------------------------------------------------

TEST_F(MeasureTest, GeneratorPlaysTheSineFromTheStreamsOpening) {
  struct Case {
    std::int32_t frequency, amplitude;
    std::vector<std::pair<int, std::int16_t>> samples;  // sample number, value
  };
  const Case cases[] = {
      {100, 32700, {{0, 0}, {1, 932}, {2, 1863}, {3, 2792}, {4, 3719}, {5, 4643}, {4096, -15019}}},
      {1000, 10000, {{0, 0}, {1, 2811}, {2, 5396}, {3, 7545}, {4, 9086}, {5, 9894}}},
      {440, 0, {{0, 0}, {100, 0}, {4095, 0}, {4096, 0}, {8191, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    const std::vector<std::int16_t> played = PlayFromOpening(c.frequency, c.amplitude, 2);
    ASSERT_EQ(played.size(), 2u * kOutputSamples);
    for (const auto& [number, value] : c.samples) EXPECT_EQ(played[number], value) << number;
  }
}

// The sample number passes 2^31 after about 27 hours; the tone must go on without a break.
TEST(SineSample, ContinuesPastTwoToThe31Samples) {
  const std::int64_t wrap = std::int64_t{1} << 31;
  std::vector<std::uint8_t> buffer(2 * 2 * kOutputSamples);
  FillSine(buffer.data(), 2 * kOutputSamples, wrap - kOutputSamples, 22050, 100, 32700);
  // At 100 Hz a sample moves at most 2π·100/22050 of the amplitude: about 932.
  int previous = static_cast<std::int16_t>(buffer[0] | buffer[1] << 8);
  for (int i = 1; i < 2 * kOutputSamples; ++i) {
    const int sample = static_cast<std::int16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8);
    ASSERT_LE(std::abs(sample - previous), 933) << "sample " << i;
    previous = sample;
  }
  EXPECT_EQ(SineSample(wrap + 7, 22050, 100, 32700), -SineSample(-(wrap + 7), 22050, 100, 32700));
  EXPECT_NE(SineSample(wrap, 22050, 100, 32700), SineSample(-wrap, 22050, 100, 32700));
}

TEST_F(MeasureTest, AmplitudeSliderSetsAmplitudeAndSourceVoltageTexts) {
  const std::pair<int, const char*> cases[] = {{0, "0.00 V"},  {1, "0.00 V"},   {10, "0.06 V"},
                                               {30, "0.18 V"}, {100, "0.58 V"}, {200, "1.16 V"},
                                               {327, "1.90 V"}};
  for (const auto& [position, text] : cases) {
    Form1->TrackBar1->SetPosition(position);
    EXPECT_EQ(Form1->Generator.Amplitude, position * 100);
    EXPECT_EQ(Form1->Panel10->Caption(), text) << position;
    EXPECT_EQ(Form1->Panel6->Caption(), text) << position;
  }
}

// What a user types for the generator: whole hertz within the output's range; a voltage within
// what the displays show at full amplitude, as the step whose voltage comes nearest, so that the
// display then shows what was typed wherever it can (its steps are 20 mV).
TEST(TypedGenerator, FrequenciesInWholeHertzAndVoltsAsTheNearestStep) {
  const std::pair<const char*, std::optional<std::int32_t>> hertz[] = {
      {"440", 440}, {" 440 ", 440}, {"20", 20},    {"11024", 11024}, {"1500", 1500},
      {"19", {}},   {"11025", {}},  {"440.5", {}}, {"440,0", 440},   {"", {}},
      {"abc", {}},  {"-440", {}},   {"4e2", 400},  {"1e400", {}},    {"440 Hz", {}},
  };
  for (const auto& [text, expected] : hertz)
    EXPECT_EQ(TypedFrequency(text, 11024), expected) << text;

  struct Case {
    const char* text;
    double correction;
    std::optional<std::int32_t> step;
    const char* shown;  // what the displays then show
  };
  const Case volts[] = {
      {"1.00", 1, 172, "1.00 V"},   {"1,00", 1, 172, "1.00 V"},   {"1.90", 1, 327, "1.90 V"},
      {"0", 1, 0, "0.00 V"},        {"0.58", 1, 100, "0.58 V"},   {"1.16", 1, 200, "1.16 V"},
      {"1.91", 1, {}, ""},          {"-0.1", 1, {}, ""},          {"x", 1, {}, ""},
      {"0.96", 0.5, 327, "0.96 V"}, {"0.50", 0.5, 172, "0.50 V"}, {"1.00", 0.5, {}, ""},
  };
  for (const Case& c : volts) {
    SCOPED_TRACE(String(c.text) + " at " + FormatFixed(c.correction, 1));
    const std::optional<std::int32_t> step = TypedAmplitudeStep(c.text, c.correction);
    EXPECT_EQ(step, c.step);
    if (step) {
      EXPECT_EQ(SourceVoltageText(*step * 100, c.correction) + " V", c.shown);
    }
  }
}

// The amplitude slider restarts a stopped output stream; while it plays it leaves it alone.
TEST_F(MeasureTest, AmplitudeSliderRestartsAStoppedGenerator) {
  Form1->AudioOut1->StopNow();
  Application->ProcessMessages();
  ASSERT_EQ(simcard::QueuedOutput(), 0);
  Form1->TrackBar1->SetPosition(100);
  EXPECT_EQ(simcard::QueuedOutput(), 4);
  EXPECT_EQ(Form1->AudioOut1->FillCount(), 4);
  Form1->TrackBar1->SetPosition(200);
  EXPECT_EQ(simcard::QueuedOutput(), 4);
  EXPECT_EQ(Form1->AudioOut1->FillCount(), 4);
}

TEST_F(MeasureTest, FrequencySliderSetsFrequencyAndItsPanels) {
  EXPECT_EQ(Form1->Generator.Frequency, 100);
  EXPECT_EQ(Form1->Panel5->Caption(), "100 Hz");
  EXPECT_EQ(Form1->Panel18->Caption(), "frekvence [100Hz]");
  Form1->TrackBar2->SetPosition(440);
  EXPECT_EQ(Form1->Generator.Frequency, 440);
  EXPECT_EQ(Form1->Panel5->Caption(), "440 Hz");
  EXPECT_EQ(Form1->Panel18->Caption(), "frekvence [440Hz]");
  // The slider's own floor: nothing below 20 reaches the generator.
  Form1->TrackBar2->SetPosition(3);
  EXPECT_EQ(Form1->Generator.Frequency, 20);
  EXPECT_EQ(Form1->Panel5->Caption(), "20 Hz");
  // Set where it already is: no change event, so a frequency set elsewhere stays.
  Form1->Generator.Frequency = 1234;
  Form1->TrackBar2->SetPosition(20);
  EXPECT_EQ(Form1->Generator.Frequency, 1234);
}

// The first four buffers are filled while start-up still plays 50 Hz; the refills play 100 Hz.
TEST_F(MeasureTest, NewFrequencyReachesTheNextBufferFilled) {
  ASSERT_EQ(simcard::CompleteOutput(4), 4);
  Application->ProcessMessages();
  ASSERT_EQ(simcard::CompleteOutput(1), 1);
  Application->ProcessMessages();
  const std::vector<std::int16_t> played = simcard::PlayedSamples();
  ASSERT_GE(played.size(), 5u * kOutputSamples);
  EXPECT_EQ(played[3 * kOutputSamples + 1], SineSample(3 * kOutputSamples + 1, 22050, 50, 32700));
  EXPECT_EQ(played[4 * kOutputSamples + 1], SineSample(4 * kOutputSamples + 1, 22050, 100, 32700));
}

// --- Sweep --------------------------------------------------------------------------------------

TEST_F(MeasureTest, AutomaticGeneratorShowsTheSweepPanel) {
  Form1->automat1->Click();
  EXPECT_TRUE(Form1->digitlnvoltmetrstdavhozdroje50Hz1->Default());
  EXPECT_FALSE(Form1->Image5->Visible());
  EXPECT_FALSE(Form1->Panel10->Visible());
  EXPECT_FALSE(Form1->Panel4->Visible());
  EXPECT_TRUE(Form1->Panel5->Visible());
  EXPECT_TRUE(Form1->Panel6->Visible());
  EXPECT_TRUE(Form1->Panel215->Visible());
  EXPECT_TRUE(Form1->TrackBar1->Visible());
  EXPECT_TRUE(Form1->TrackBar2->Visible());
  EXPECT_TRUE(Form1->Edit2->Visible());
  EXPECT_EQ(Form1->Source.Off, 1);
  EXPECT_EQ(Form1->Source.Suspended, 1);
  EXPECT_EQ(Form1->Panel6->Caption(), "1.90 V");
  EXPECT_EQ(Form1->Panel10->Caption(), "1.90 V");
  // Opening the panel starts nothing.
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Sweep.Running, 0);
  EXPECT_EQ(Form1->Generator.Frequency, 100);
}

struct SweepCase {
  const char* name;
  const char *from, *to, *delay, *step;  // typed into the edits; nullptr keeps the panel's text
  std::vector<const char*> shown;        // the four edits once the sweep has started
  std::int32_t interval;
  std::vector<std::int32_t> frequencies;  // one per tick, the last one ends the sweep
};

TEST_F(MeasureTest, SweepStepsOncePerTickAndStopsAtTheCount) {
  const std::vector<std::int32_t> panelRun{110, 120, 130, 140, 150, 160, 170, 180, 190, 200};
  const SweepCase cases[] = {
      {"panel values",
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       {"100", "200", "1", "10"},
       1000,
       panelRun},
      {"all empty", "", "", "", "", {"20", "20", "1", "1"}, 1000, {21}},
      {"below the floors", "5", "10", nullptr, nullptr, {"20", "21", "1", "10"}, 1000, {30}},
      {"no delay", nullptr, nullptr, "0", nullptr, {"100", "200", "1", "10"}, 1000, panelRun},
      {"two seconds", nullptr, nullptr, "2", nullptr, {"100", "200", "2", "10"}, 2000, panelRun},
      {"count rounds down to even",
       "100",
       "205",
       nullptr,
       "10",
       {"100", "205", "1", "10"},
       1000,
       panelRun},
      {"count rounds up to even",
       "100",
       "215",
       nullptr,
       "10",
       {"100", "215", "1", "10"},
       1000,
       {110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220}},
      {"end below start", "300", "100", nullptr, "10", {"300", "100", "1", "10"}, 1000, {310}},
      {"past the slider's end",
       "990",
       "1020",
       nullptr,
       "10",
       {"990", "1020", "1", "10"},
       1000,
       {999, 1010, 1020}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TEdit* edits[] = {Form1->Edit206, Form1->Edit216, Form1->Edit222, Form1->Edit223};
    const char* typed[] = {c.from, c.to, c.delay, c.step};
    for (int i = 0; i < 4; ++i)
      if (typed[i]) edits[i]->SetText(typed[i]);

    Form1->Button203->Click();
    ASSERT_TRUE(RecordedMessages.empty());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(edits[i]->Text(), c.shown[i]);
    EXPECT_EQ(Form1->Button203->Caption(), "stop");
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->Timer1->Interval(), c.interval);
    EXPECT_EQ(Form1->Generator.Frequency, Form1->Sweep.From);
    EXPECT_EQ(Form1->Panel5->Caption(), "100 Hz");  // the panels follow at the first tick

    std::vector<std::int32_t> played;
    for (int tick = 0; Form1->Sweep.Running == 1 && tick < 50; ++tick) {
      Tick();
      played.push_back(Form1->Generator.Frequency);
      EXPECT_EQ(Form1->Panel5->Caption(), IntToStr(Form1->Generator.Frequency) + " Hz");
      EXPECT_EQ(Form1->Panel18->Caption(),
                "frekvence [" + IntToStr(Form1->Generator.Frequency) + "Hz]");
    }
    EXPECT_EQ(played, c.frequencies);
    EXPECT_EQ(Form1->Button203->Caption(), "start");
    EXPECT_FALSE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->TrackBar2->Position(), std::min(c.frequencies.back(), 999));
  }
}

TEST_F(MeasureTest, StopKeepsTheLastFrequencyAndInvalidTextBlocksIt) {
  Form1->Button203->Click();
  Tick();
  Tick();
  ASSERT_EQ(Form1->Generator.Frequency, 120);

  Form1->Edit223->SetText("abc");
  Form1->Button203->Click();
  ASSERT_EQ(RecordedMessages.size(), 1u);
  EXPECT_EQ(RecordedMessages[0], ConversionError("abc"));
  EXPECT_EQ(Form1->Sweep.Running, 1);
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Button203->Caption(), "stop");
  Tick();
  EXPECT_EQ(Form1->Generator.Frequency, 130);

  Form1->Edit223->SetText("10");
  Form1->Button203->Click();
  EXPECT_EQ(Form1->Sweep.Running, 0);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Button203->Caption(), "start");
  EXPECT_EQ(Form1->Generator.Frequency, 130);
}

TEST_F(MeasureTest, ClosingThePanelEndsTheSweep) {
  Form1->automat1->Click();
  Form1->Button203->Click();
  Tick();
  Form1->Button204->Click();
  EXPECT_FALSE(Form1->Panel215->Visible());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Button203->Caption(), "start");
  EXPECT_EQ(Form1->Sweep.Running, 0);
  EXPECT_EQ(Form1->Generator.Frequency, 110);
}

// What a new user may type into the sweep edits. A text that is no 32-bit integer is refused with
// the conversion error and changes nothing; a value too large for the timer or the generator is
// bounded and the bound shown.
struct BadInput {
  const char* name;
  std::vector<std::pair<TEdit * TForm1::*, const char*>> typed;
  bool accepted;
  std::int32_t TSweep::*variable =
      nullptr;  // accepted: the setting it gave, and the edit's text then
  std::int32_t value = 0;
  const char* shown = nullptr;
  std::optional<std::int32_t> firstTick = std::nullopt;  // with the slider already at its end
};

TEST_F(MeasureTest, SweepEditsTakeWhateverIsTyped) {
  const auto step = &TForm1::Edit223;
  const BadInput cases[] = {
      {"empty", {{step, ""}}, true, &TSweep::Step, 1, "1", 101},
      {"blanks", {{step, "   "}}, false},
      {"leading blanks", {{step, "  12"}}, true, &TSweep::Step, 12, "  12", 112},
      {"trailing blank", {{step, "12 "}}, false},
      {"plus", {{step, "+5"}}, true, &TSweep::Step, 5, "+5", 105},
      {"minus", {{step, "-5"}}, true, &TSweep::Step, 1, "1", 101},
      {"dollar hex", {{step, "$1F"}}, true, &TSweep::Step, 31, "$1F", 131},
      {"x hex", {{step, "x1f"}}, true, &TSweep::Step, 31, "x1f", 131},
      {"0x hex", {{step, "0x1f"}}, false},
      {"exponent", {{step, "1e3"}}, false},
      {"decimal", {{step, "12.5"}}, false},
      {"letters", {{step, "abc"}}, false},
      {"arabic-indic digit", {{step, "\u0663"}}, false},
      {"largest",
       {{step, "2147483647"}},
       true,
       &TSweep::Step,
       2147483647,
       "2147483647",
       2147483647},
      {"one past largest", {{step, "2147483648"}}, false},
      {"one below smallest", {{step, "-2147483649"}}, false},
      {"twenty digits", {{step, "99999999999999999999"}}, false},
      {"delay beyond 32-bit ms",
       {{&TForm1::Edit222, "3000000"}},
       true,
       &TSweep::DelayMs,
       2147483000,
       "2147483",
       110},
      {"frequency beyond 32 bits",
       {{&TForm1::Edit206, "2000000000"}, {step, "2000000000"}},
       true,
       &TSweep::Step,
       2000000000,
       "2000000000",
       2147483647},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Form1->TrackBar2->SetPosition(999);
    Form1->Generator.Frequency = 100;
    for (const auto& [edit, text] : c.typed) (Form1->*edit)->SetText(text);

    Form1->Button203->Click();
    if (!c.accepted) {
      ASSERT_EQ(RecordedMessages.size(), 1u);
      EXPECT_EQ(RecordedMessages[0], ConversionError(c.typed[0].second));
      EXPECT_EQ((Form1->*c.typed[0].first)->Text(), c.typed[0].second);
      EXPECT_EQ(Form1->Sweep.Running, 0);
      EXPECT_EQ(Form1->Sweep.Step, 0);
      EXPECT_EQ(Form1->Sweep.DelayMs, 0);
      EXPECT_FALSE(Form1->Timer1->Enabled());
      EXPECT_EQ(Form1->Button203->Caption(), "start");
      EXPECT_EQ(Form1->Generator.Frequency, 100);
      continue;
    }
    EXPECT_TRUE(RecordedMessages.empty());
    EXPECT_EQ(Form1->Sweep.Running, 1);
    EXPECT_EQ(Form1->Sweep.*c.variable, c.value);
    EXPECT_EQ(Form1->Timer1->Interval(), Form1->Sweep.DelayMs);
    const auto shownEdit = c.typed.back().first;
    EXPECT_EQ((Form1->*shownEdit)->Text(), c.shown);
    Tick();
    EXPECT_EQ(Form1->Generator.Frequency, *c.firstTick);
    EXPECT_EQ(Form1->Panel5->Caption(), IntToStr(*c.firstTick) + " Hz");
  }
}

// --- The whole chain in real time ---------------------------------------------------------------

// The application's own loop for `seconds`, in short slices; `watch` looks at the window after
// each slice.
void RunFor(
    double seconds, const std::function<void()>& watch = [] {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Application->RunFor(20);
    watch();
  }
}

// What the unit should read across and through the device under test at a frequency.
void ExpectReadings(double millivolts, double hertz) {
  const auto dut = winmm::ParseNetwork(winmm::kDefaultDut);
  const double milliamps = millivolts * std::abs(winmm::AdmittanceAt(*dut, hertz));
  const double volts = Form1->Voltmeter.Reading, amps = Form1->Ammeter.Reading;
  EXPECT_NEAR(volts, millivolts, 0.05 * millivolts) << hertz << " Hz";
  EXPECT_NEAR(amps, milliamps, 0.05 * milliamps) << hertz << " Hz";
  EXPECT_EQ(Form1->Panel2->Caption(), VoltmeterText(volts) + " V");
  EXPECT_EQ(Form1->Panel3->Caption(), AmmeterText(amps) + " mA");
}

// The virtual card in real time drives the virtual unit from the generator; the meters show what
// the device under test gives, follow the amplitude slider, and follow a sweep's frequency.
TEST(MeasureRealTime, GeneratorDrivesTheUnitAndTheMetersFollow) {
  simcard::Reset();
  simcard::SetClock(simcard::Clock::RealTime);
  ASSERT_TRUE(simcard::SetDut(winmm::kDefaultDut));
  RecordedMessages.clear();
  Application->CreateForm(Form1);

  RunFor(2.0);
  ExpectReadings(tk7::SourceMillivolts(32700), 100);
  const double currentAt100Hz = Form1->Ammeter.Reading;

  Form1->TrackBar1->SetPosition(100);
  RunFor(2.0);
  ExpectReadings(tk7::SourceMillivolts(10000), 100);

  Form1->automat1->Click();
  Form1->Edit206->SetText("100");
  Form1->Edit216->SetText("400");
  Form1->Edit223->SetText("100");
  Form1->Edit222->SetText("1");
  Form1->Button203->Click();
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::pair<double, String>> shown;  // seconds since the start, frequency panel
  RunFor(3.6, [&] {
    if (shown.empty() || shown.back().second != Form1->Panel5->Caption()) {
      const std::chrono::duration<double> at = std::chrono::steady_clock::now() - started;
      shown.emplace_back(at.count(), Form1->Panel5->Caption());
    }
  });
  ASSERT_EQ(shown.size(), 4u);
  const char* steps[] = {"100 Hz", "200 Hz", "300 Hz", "400 Hz"};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].second, steps[i]);
    if (i > 0) {
      EXPECT_NEAR(shown[i].first, static_cast<double>(i), 0.3) << steps[i];
    }
  }
  EXPECT_EQ(Form1->Sweep.Running, 0);
  RunFor(1.5);
  ExpectReadings(tk7::SourceMillivolts(10000), 400);
  EXPECT_GT(Form1->Ammeter.Reading / tk7::SourceMillivolts(10000),
            1.5 * currentAt100Hz / tk7::SourceMillivolts(32700));
  EXPECT_TRUE(RecordedMessages.empty());

  Application->OnIdle = nullptr;
  Application->DestroyForms();
  Form1 = nullptr;
  simcard::Reset();
}

}  // namespace
