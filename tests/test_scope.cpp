// The live readings of every block and the scope window, on the running bench: the virtual card's
// manual clock played in virtual time, the generator set by its slider, the device under test and
// the card's harmonics as TK7BENCH_SIM_DUT and TK7BENCH_SIM_DISTORTION give them. The readings are
// held against the networks' own values (an RMS ratio of the meters, or the generator's number
// for the frequency, misses them), and the window is read where a user reads it: its labels, its
// pictures' pixels and its keys.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "RunningForm.h"
#include "shell/ScopeForm.h"
#include "winmm/sim/SimNetwork.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBufferS = 4096.0 / 22050;  // one output buffer
constexpr double kBlockS = 8000.0 / 44100;   // one input block
// The tone the generator plays for a frequency: its sine is written with 3.14159 for pi.
constexpr double kPlayedPerHertz = 3.14159 / kPi;

// The bench run in virtual time: each output buffer plays the moment it begins to sound, so the
// card's line holds every frame an input block records, and each input block arrives as it ends.
class LiveBench : public RunningForm {
 protected:
  void RunFor(double seconds) {
    const double until = now_ + seconds;
    for (;;) {
      const double outputS = played_ * kBufferS, inputS = (recorded_ + 1) * kBlockS;
      const double next = std::min(outputS, inputS);
      if (next > until) break;
      now_ = next;
      if (next == outputS) {
        ASSERT_EQ(simcard::CompleteOutput(1), 1);
        ++played_;
      } else {
        ASSERT_EQ(simcard::CompleteInput(1), 1);
        ++recorded_;
      }
      Application->ProcessMessages();
    }
  }
  // The network and the generator's frequency, then long enough for the buffers queued before to
  // play and for the network to settle.
  void Play(const char* dut, int hertz) {
    ASSERT_TRUE(simcard::SetDut(dut)) << dut;
    Form1->TrackBar2->SetPosition(hertz);
    RunFor(1.5);
  }
  static void ExpectNear(std::optional<double> value, double expected, double tolerance,
                         const char* what) {
    ASSERT_TRUE(value) << what;
    EXPECT_NEAR(*value, expected, tolerance) << what;
  }

 private:
  double now_ = 0;
  int played_ = 0, recorded_ = 0;
};

// Series networks below, at and above their resonance: the impedance, its phase and the series C
// or L as the network has them, the tone counted to 50 parts per million, and no distortion.
TEST_F(LiveBench, ReadingsAreTheNetworksOwnAt100To900Hz) {
  struct Case {
    const char* dut;
    int hertz;
  };
  // rlc:10,0.1,10e-6 resonates at 159.2 Hz.
  const Case cases[] = {{"rc:100,10e-6", 100},
                        {"rc:100,10e-6", 300},
                        {"rc:100,10e-6", 900},
                        {"rl:10,0.1", 100},
                        {"rl:10,0.1", 300},
                        {"rl:10,0.1", 900},
                        {"rlc:10,0.1,10e-6", 100},
                        {"rlc:10,0.1,10e-6", 159},
                        {"rlc:10,0.1,10e-6", 300},
                        {"rlc:10,0.1,10e-6", 900},
                        {"r:100", 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dut) + " at " + std::to_string(c.hertz) + " Hz");
    Play(c.dut, c.hertz);
    ASSERT_TRUE(Form1->Live);
    const LiveReadings& live = *Form1->Live;
    const double played = c.hertz * kPlayedPerHertz;
    const std::complex<double> z = 1.0 / winmm::AdmittanceAt(*winmm::ParseNetwork(c.dut), played);
    EXPECT_TRUE(live.steady);
    ExpectNear(live.impedanceOhm, std::abs(z), 0.002 * std::abs(z), "|Z|");
    ExpectNear(live.phaseDeg, std::arg(z) * 180 / kPi, 0.1, "phase");
    ExpectNear(live.frequencyHz, played, 5e-5 * played, "counted frequency");
    const double w = 2 * kPi * played;
    if (z.imag() < -0.01 * std::abs(z)) {
      ExpectNear(live.seriesCapacitanceF, -1 / (w * z.imag()), -0.005 / (w * z.imag()), "C");
    } else if (z.imag() > 0.01 * std::abs(z)) {
      ExpectNear(live.seriesInductanceH, z.imag() / w, 0.005 * z.imag() / w, "L");
    }
    ExpectNear(live.voltage.distortionPercent, 0, 0.01, "THD of U");
  }
}

// The counter reads what comes in: a tone of 503.7 Hz recorded while the generator plays 500 Hz.
TEST_F(LiveBench, TheCounterReadsTheInputNotTheGenerator) {
  std::vector<std::int16_t> block(16000);
  for (int n = 0; n < 8000; ++n) {
    const double phase = 2 * kPi * 503.7 * n / 44100;
    block[2 * n] = static_cast<std::int16_t>(std::lround(10000 * std::sin(phase)));
    block[2 * n + 1] = static_cast<std::int16_t>(std::lround(5000 * std::sin(phase + 0.5)));
  }
  Form1->TrackBar2->SetPosition(500);
  simcard::SetInputSamples(block);
  RunFor(1.5);
  ASSERT_TRUE(Form1->Live);
  ExpectNear(Form1->Live->frequencyHz, 503.7, 5e-5 * 503.7, "counted frequency");
}

// No block, no readings: a lost input takes them away until blocks come again.
TEST_F(LiveBench, ReadingsGoWhenTheInputStops) {
  RunFor(0.5);
  ASSERT_TRUE(Form1->Live);
  simcard::LoseDevices();
  Application->ProcessMessages();
  EXPECT_FALSE(Form1->Live);
}

// The card plays with harmonics 2 and 3 at 1 % and 0.3 %: 1.044 % on the voltage, and on a
// resistor's current too.
class DistortingCard : public LiveBench {
 protected:
  void BeforeStart() override {
    setenv("TK7BENCH_SIM_DISTORTION", "2:1,3:0.3", 1);
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
  }
  void TearDown() override {
    unsetenv("TK7BENCH_SIM_DISTORTION");
    LiveBench::TearDown();
  }
};

TEST_F(DistortingCard, DistortionReadsTheHarmonicsItPlays) {
  for (const int hertz : {100, 300, 900}) {
    SCOPED_TRACE(hertz);
    Play("r:100", hertz);
    ASSERT_TRUE(Form1->Live);
    ExpectNear(Form1->Live->voltage.distortionPercent, 1.044, 0.02, "THD of U");
    ExpectNear(Form1->Live->current.distortionPercent, 1.044, 0.02, "THD of I");
  }
}

// --- the window ------------------------------------------------------------------------------

class ScopeWindow : public LiveBench {
 protected:
  void SetUp() override {
    LiveBench::SetUp();
    ClickMenu("ScopeItem");
    ASSERT_NE(Form1->ScopeForm1, nullptr);
    scope = Form1->ScopeForm1;
  }
  static std::vector<TColor> Pixels(TImage* image) {
    const TCanvas& canvas = *image->Canvas();
    std::vector<TColor> pixels;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.Pixel(x, y));
    return pixels;
  }
  static int Count(const std::vector<TColor>& pixels, TColor colour) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
  }
  String Value(int reading) const { return scope->ReadingValues.at(reading)->Caption(); }
  TScopeForm* scope = nullptr;
};

TEST_F(ScopeWindow, ShowsTheBlockItsReadingsAndTheirPictures) {
  EXPECT_TRUE(scope->Visible());
  EXPECT_EQ(scope->Caption(), "Osciloskop");
  EXPECT_EQ(scope->StatusLabel->Caption(), "žádný signál");
  Play("rc:100,10e-6", 100);
  EXPECT_EQ(scope->StatusLabel->Caption(), "");
  EXPECT_EQ(Value(7), "10.00 µF");  // the series C
  EXPECT_EQ(scope->ReadingNames[7]->Caption(), "kapacita C (sériová)");
  EXPECT_EQ(Value(5), "100.0 Ω");
  // Two periods of 100 Hz from the trigger, the voltage rising through zero there.
  EXPECT_NEAR(scope->SpanMs(), 20.0, 0.001);
  ASSERT_TRUE(scope->Trace().triggered);
  EXPECT_NEAR(scope->Trace().volts.front(), 0, 0.04) << "within a frame (22.7 µs) of it";
  EXPECT_GT(scope->Trace().volts[10], 0.05);
  const auto wave = Pixels(scope->WaveImage);
  EXPECT_GT(Count(wave, kVoltageColor), 500);
  EXPECT_GT(Count(wave, kCurrentColor), 500);
  EXPECT_GT(Count(Pixels(scope->PhasorImage), kVoltageColor), 20) << "the voltage's arrow";

  Play("rl:10,0.1", 100);
  EXPECT_EQ(Value(7), "100.0 mH");
  EXPECT_EQ(scope->ReadingNames[7]->Caption(), "indukčnost L (sériová)");
}

// Triggered on the voltage's rising zero crossing, placed between frames, a steady tone draws the
// same curve block after block, though no block starts at the same point of a period (8000 frames
// are not whole periods of 101 Hz): the voltage at any time after the trigger is the same to a
// tenth of what it moves in one frame.
TEST_F(ScopeWindow, ASteadyTonesPictureStandsStill) {
  Play("rc:100,10e-6", 101);
  const auto voltsAt = [](const ScopeTrace& trace, double ms) {
    const double at = (ms - trace.firstMs) * trace.frameRate / 1000;
    const auto frame = static_cast<std::size_t>(at);
    const double share = at - static_cast<double>(frame);
    return trace.volts[frame] * (1 - share) + trace.volts[frame + 1] * share;
  };
  const ScopeTrace first = scope->Trace();
  const auto stamp = scope->WaveImage->Canvas()->ChangeStamp();
  RunFor(kBlockS);
  ASSERT_NE(scope->WaveImage->Canvas()->ChangeStamp(), stamp) << "drawn again";
  const ScopeTrace second = scope->Trace();
  ASSERT_TRUE(first.triggered && second.triggered);
  EXPECT_NE(first.firstMs, second.firstMs) << "the blocks start elsewhere in the period";
  const double perFrame = 2 * kPi * 101 * 2.69 / 44100;  // the steepest rise in one frame, V
  for (double ms = 0.1; ms < first.spanMs - 0.1; ms += 0.1)
    EXPECT_NEAR(voltsAt(first, ms), voltsAt(second, ms), perFrame / 10) << ms << " ms";
}

// Held, the window keeps its block however the bench goes on; let go, it shows the latest.
TEST_F(ScopeWindow, HoldKeepsTheBlock) {
  Play("rc:100,10e-6", 100);
  QTest::keyClick(scope->HoldBox->Widget(), Qt::Key_Space);
  ASSERT_TRUE(scope->HoldBox->Checked()) << "Space holds";
  const auto stamp = scope->WaveImage->Canvas()->ChangeStamp();
  Play("rl:10,0.1", 100);
  EXPECT_EQ(scope->WaveImage->Canvas()->ChangeStamp(), stamp);
  EXPECT_EQ(Value(7), "10.00 µF");
  QTest::keyClick(scope->HoldBox->Widget(), Qt::Key_Space);
  EXPECT_EQ(Value(7), "100.0 mH");
}

// The sliders take the arrow keys: a step of a cursor is a thousandth of the span, and the text
// gives the time between the cursors and the phase it marks; the periods shown follow theirs.
TEST_F(ScopeWindow, CursorsAndPeriodsMoveByKeyboard) {
  Play("r:100", 100);
  EXPECT_EQ(scope->CursorLabel->Caption(), "Δt = 2.500 ms, fáze 90.0°");
  QTest::keyClick(scope->Cursor2Bar->Widget(), Qt::Key_Right);
  EXPECT_EQ(scope->CursorLabel->Caption(), "Δt = 2.520 ms, fáze 90.7°");
  QTest::keyClick(scope->Cursor1Bar->Widget(), Qt::Key_Right);
  EXPECT_EQ(scope->CursorLabel->Caption(), "Δt = 2.500 ms, fáze 90.0°");
  QTest::keyClick(scope->PeriodsBar->Widget(), Qt::Key_Right);
  EXPECT_EQ(scope->PeriodsLabel->Caption(), "počet period: 3");
  EXPECT_NEAR(scope->SpanMs(), 30.0, 0.001);
}

// Tab walks the window's controls in the order they stand, and back round to the first.
TEST_F(ScopeWindow, TabWalksItsControls) {
  QWidget* window = scope->HoldBox->Widget()->window();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  scope->HoldBox->Widget()->setFocus(Qt::TabFocusReason);
  for (TWinControl* next : std::initializer_list<TWinControl*>{scope->PeriodsBar, scope->Cursor1Bar,
                                                               scope->Cursor2Bar, scope->HoldBox}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next->Widget()) << next->Name();
  }
}

// With power saving the window draws only when a block comes: nothing while none does.
TEST_F(ScopeWindow, DrawsNothingWhileNoBlockComes) {
  Form1->UsePowerSaving(true);
  Play("rc:100,10e-6", 100);
  std::vector<std::uint64_t> stamps;
  for (TImage* image :
       {scope->WaveImage, scope->FigureImage, scope->PhasorImage, scope->TriangleImage})
    stamps.push_back(image->Canvas()->ChangeStamp());
  Application->RunFor(300);  // the loop runs; on the manual clock no block comes
  std::size_t i = 0;
  for (TImage* image :
       {scope->WaveImage, scope->FigureImage, scope->PhasorImage, scope->TriangleImage})
    EXPECT_EQ(image->Canvas()->ChangeStamp(), stamps[i++]) << image->Name();
  RunFor(kBlockS);
  EXPECT_NE(scope->WaveImage->Canvas()->ChangeStamp(), stamps[0]) << "a block is drawn";
}

}  // namespace
