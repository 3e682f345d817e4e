// The card's response calibrated on the running bench, on the virtual card's manual clock: a card
// made as imperfect as a real one (TK7BENCH_SIM_CARD), calibrated through the calibration dialog's
// fourth step with a resistor, then swept with three networks from 50 Hz to 8 kHz, against their
// truth before and after; an ideal card, where the calibration changes nothing that matters; a
// card whose input clock is 200 ppm off its output's either way; and what the dialog's step does
// with a measurement stopped, a resistor that is none, and OK.
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "RunningForm.h"
#include "ScopedVariable.h"
#include "SeriesNetworks.h"
#include "TempFolder.h"
#include "audio/AudioIO.h"
#include "measure/LiveReadings.h"
#include "shell/CalibrationDialog.h"
#include "shell/ResponseRun.h"
#include "shell/SettingsKeys.h"
#include "shell/SweepRecording.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kBufferS = 4096.0 / 22050;  // one output buffer
constexpr double kBlockS = 8000.0 / 44100;   // one input block, on the input's clock
using Complex = std::complex<double>;

// The card of the issue: the current sampled 25 us late, coupled at 15 and 22 Hz, a 9 kHz
// anti-aliasing filter, noise at -90 dB of full scale, and an input clock 80 ppm fast.
constexpr const char* kRealCard = "skew:25,highpass:15,22,lowpass:9000,noise:-90,clock:80";

// The worst |Z| and phase errors of a run's points against a network's truth.
struct Errors {
  double impedancePercent = 0, phaseDeg = 0;
  int points = 0;
};

Errors ErrorsOf(const SweepRun& run, const SeriesNetwork& network) {
  Errors errors;
  for (const ResultPoint& point : run.points) {
    EXPECT_TRUE(point.impedanceOhm && point.phaseDeg) << network.dut << " " << point.frequencyHz;
    if (!point.impedanceOhm || !point.phaseDeg) continue;
    const Complex truth = network.At(point.frequencyHz);
    errors.impedancePercent = std::max(errors.impedancePercent,
                                       100 * std::abs(*point.impedanceOhm / std::abs(truth) - 1));
    errors.phaseDeg =
        std::max(errors.phaseDeg,
                 std::abs(std::remainder(*point.phaseDeg - std::arg(truth) * 180 / kPi, 360)));
    ++errors.points;
  }
  return errors;
}

// The bench on a card of the test's choice, its clock run in virtual time as test_sweep_recording
// runs it: each output buffer is played the moment it begins to sound, each input block arrives as
// it ends, on the input's own clock `ppm` fast, and the sweep timer ticks on this clock only.
// While a sweep's step waits for its block, every buffer that sounds within the step's window
// carries the step's frequency, however far the two clocks part.
class ResponseBench : public RunningFormWithSettings {
 protected:
  struct CardCase {
    const char* model;  // TK7BENCH_SIM_CARD; nullptr for the ideal card
    double clockPpm;
  };
  virtual CardCase Card() const { return {kRealCard, 80}; }

  void BeforeSettings() override {
    card_.emplace("TK7BENCH_SIM_CARD",
                  Card().model ? std::optional<std::string>(Card().model) : std::nullopt);
    simcard::Reset();
    simcard::SetClock(simcard::Clock::Manual);
  }
  void SetUp() override {
    RunningFormWithSettings::SetUp();
    if (HasFatalFailure()) return;
    tick_ = std::exchange(Form1->Timer1->OnTimer, nullptr);
    UseMonotonicClock([this] { return nowS_; });
    bufferHz_.assign(static_cast<std::size_t>(Form1->AudioOut1->FillCount()), 50);
  }
  void TearDown() override {
    RunningFormWithSettings::TearDown();
    card_.reset();
    simcard::Reset();
  }

  // Runs until `untilS`, or until `done` says so.
  void RunUntil(double untilS, const std::function<bool()>& done = {}) {
    const double blockS = kBlockS / (1 + Card().clockPpm * 1e-6);
    while (!(done && done())) {
      if (!Form1->Timer1->Enabled()) {
        nextTickS_ = kNever;
      } else if (nextTickS_ == kNever) {
        nextTickS_ = nowS_ + Form1->Timer1->Interval() / 1000.0;
      }
      const double outputS = played_ * kBufferS;
      const double inputS = (recorded_ + 1) * blockS;
      const double next = std::min({outputS, inputS, nextTickS_});
      if (next > untilS) break;
      nowS_ = next;
      if (next == outputS) {
        ASSERT_EQ(simcard::CompleteOutput(1), 1);
        ++played_;
      } else if (next == inputS) {
        ASSERT_EQ(simcard::CompleteInput(1), 1);
        ++recorded_;
      } else {
        tick_(Form1->Timer1);
        nextTickS_ += Form1->Timer1->Interval() / 1000.0;
      }
      Application->ProcessMessages();
      while (bufferHz_.size() < static_cast<std::size_t>(Form1->AudioOut1->FillCount()))
        bufferHz_.push_back(Form1->Generator.Frequency);
      ExpectWindowsOfOneTone();
    }
  }

  TCalibrationDialog& Dialog() {
    if (Form1->CalibrationDialog == nullptr || !Form1->CalibrationDialog->Visible())
      ClickMenu("CalibrationItem");
    return *Form1->CalibrationDialog;
  }

  // The dialog's fourth step with `ohms` typed, run to its end.
  TCalibrationDialog& MeasureResponse(const char* ohms) {
    TCalibrationDialog& dialog = Dialog();
    dialog.CalibrationResponseOhms->SetText(ohms);
    dialog.CalibrationResponseButton->Click();
    EXPECT_TRUE(Form1->ResponseRun->Running());
    RunUntil(nowS_ + 60, [] { return !Form1->ResponseRun->Running(); });
    EXPECT_FALSE(Form1->ResponseRun->Running()) << "not done within a minute";
    return dialog;
  }

  // Calibrated with a 100 ohm resistor in place of the device, and OK.
  void Calibrate() {
    ASSERT_TRUE(simcard::SetDut("r:100"));
    TCalibrationDialog& dialog = MeasureResponse("100");
    ASSERT_TRUE(dialog.ResponseOutcome && dialog.ResponseOutcome->calibration.table)
        << dialog.CalibrationMessage->Caption();
    dialog.CalibrationOk->Click();
    ASSERT_TRUE(Form1->Response);
  }

  // A sweep of `dut` as a user types it, run until its last point is in.
  const SweepRun& Sweep(const char* dut, int from, int to, int step) {
    EXPECT_TRUE(simcard::SetDut(dut));
    ClickMenu("automat1");
    Form1->Edit206->SetText(IntToStr(from));
    Form1->Edit216->SetText(IntToStr(to));
    Form1->Edit223->SetText(IntToStr(step));
    Form1->Edit222->SetText("1");
    Form1->Button203->Click();
    const double steps = std::round(double(to - from) / step);
    RunUntil(nowS_ + steps + 10,
             [] { return Form1->Sweep.Running == 0 && !Form1->SweepRecording->Recording(); });
    EXPECT_EQ(Form1->SweepRecording->Watch().Recorder().MissedSteps(), 0);
    const SweepRun& run = Form1->Runs.Find(*Form1->Runs.LastRun())->run;
    EXPECT_EQ(run.points.size(), static_cast<std::size_t>(steps + 1));
    return run;
  }

  double nowS_ = 0;

 private:
  void ExpectWindowsOfOneTone() const {
    const double inputToRealS = 1 / (1 + Card().clockPpm * 1e-6);
    const double filledS = static_cast<double>(bufferHz_.size()) * kBufferS;
    for (const RunRecorder::WaitingStep& step :
         Form1->SweepRecording->Watch().Recorder().Waiting()) {
      const double endS = std::min(step.leavesInputS * inputToRealS, filledS);
      for (auto buffer = static_cast<std::size_t>(step.reachesInputS * inputToRealS / kBufferS);
           static_cast<double>(buffer) * kBufferS < endS; ++buffer) {
        ASSERT_EQ(bufferHz_[buffer], step.frequencyHz)
            << "buffer " << buffer << " in the window " << step.reachesInputS << " to "
            << step.leavesInputS;
      }
    }
  }

  std::optional<ScopedVariable> card_;
  int played_ = 0, recorded_ = 0;
  double nextTickS_ = kNever;
  TNotifyEvent tick_;
  std::vector<double> bufferHz_;
};

// ------------------------------------------------------------------------- a real card

// Uncalibrated, the card's skew, coupling and roll-off are in every reading; calibrated with a
// resistor, every point of every network reads |Z| within 0.5 % and phase within 0.3 degrees.
TEST_F(ResponseBench, ACalibratedCardReadsEveryNetworkTrueFrom50HzTo8kHz) {
  std::vector<Errors> before;
  for (const SeriesNetwork& network : kSeriesNetworks) {
    const SweepRun& run = Sweep(network.dut, 50, 8000, 265);
    EXPECT_FALSE(run.setup.responseCorrected);
    before.push_back(ErrorsOf(run, network));
  }
  Calibrate();
  EXPECT_NEAR(Form1->Response->DelayS(), 25e-6, 0.5e-6);
  for (std::size_t i = 0; i < std::size(kSeriesNetworks); ++i) {
    const SeriesNetwork& network = kSeriesNetworks[i];
    SCOPED_TRACE(network.dut);
    const SweepRun& run = Sweep(network.dut, 50, 8000, 106);
    EXPECT_TRUE(run.setup.responseCorrected);
    for (const ResultPoint& point : run.points) {
      SCOPED_TRACE(point.frequencyHz);
      ASSERT_TRUE(point.impedanceOhm && point.phaseDeg);
      EXPECT_FALSE(point.uncorrected);
      const Complex truth = network.At(point.frequencyHz);
      EXPECT_NEAR(*point.impedanceOhm, std::abs(truth), 0.005 * std::abs(truth));
      EXPECT_NEAR(*point.phaseDeg, std::arg(truth) * 180 / kPi, 0.3);
    }
    const Errors after = ErrorsOf(run, network);
    std::printf(
        "%-17s 50 Hz..8 kHz on %s, worst |Z| and phase errors: uncalibrated %6.2f %% %6.2f deg "
        "(%d points), calibrated %5.3f %% %5.3f deg (%d points)\n",
        network.dut, kRealCard, before[i].impedancePercent, before[i].phaseDeg, before[i].points,
        after.impedancePercent, after.phaseDeg, after.points);
    EXPECT_TRUE(before[i].impedancePercent > 2 || before[i].phaseDeg > 5)
        << "the card's own response is large before the calibration";
  }
  EXPECT_TRUE(RecordedMessages.empty());
}

// The live readings of every block divide by the same table: |Z|, phase, R, X and the series L
// of an inductor read true where the card alone skews the phase by tens of degrees; beyond the
// calibrated band they say they are not corrected.
TEST_F(ResponseBench, LiveReadingsAreCorrectedWithinTheCalibratedBand) {
  const SeriesNetwork& network = kSeriesNetworks[1];
  const auto live = [&](int hz) {
    EXPECT_TRUE(simcard::SetDut(network.dut));
    Form1->SetGeneratorFrequency(hz);
    RunUntil(nowS_ + 1.5);
    EXPECT_TRUE(Form1->Live && Form1->Live->phaseDeg) << hz;
    return Form1->Live.value_or(LiveReadings{});
  };
  const Complex atFiveKhz = network.At(5000);
  const LiveReadings uncorrected = live(5000);
  EXPECT_FALSE(uncorrected.responseCorrected);
  EXPECT_GT(std::abs(*uncorrected.phaseDeg - std::arg(atFiveKhz) * 180 / kPi), 20)
      << "the card's skew is in the reading";
  Calibrate();
  // Upwards through the slider's end, 999 Hz, which a frequency beyond it leaves in place.
  for (const int hz : {50, 400, 999, 2000, 5000, 8000}) {
    SCOPED_TRACE(hz);
    const LiveReadings readings = live(hz);
    EXPECT_EQ(readings.generatorHz, hz);
    if (!readings.phaseDeg) continue;
    const Complex truth = network.At(hz);
    EXPECT_TRUE(readings.responseCorrected);
    EXPECT_NEAR(*readings.impedanceOhm, std::abs(truth), 0.005 * std::abs(truth));
    EXPECT_NEAR(*readings.phaseDeg, std::arg(truth) * 180 / kPi, 0.3);
    EXPECT_NEAR(*readings.resistanceOhm, truth.real(), 0.006 * std::abs(truth));
    EXPECT_NEAR(*readings.reactanceOhm, truth.imag(), 0.006 * std::abs(truth));
    ASSERT_TRUE(readings.seriesInductanceH);
    EXPECT_NEAR(*readings.seriesInductanceH, network.henries,
                0.006 * std::abs(truth) / (2 * kPi * hz));
  }
  EXPECT_FALSE(live(10500).responseCorrected) << "beyond the calibrated band";
}

// ------------------------------------------------------------------------- an ideal card

class IdealCardBench : public ResponseBench {
  CardCase Card() const override { return {nullptr, 0}; }
};

// On the ideal card the calibration finds nothing to remove: the response it measures through the
// whole bench, which is all a calibrated reading of a block is divided by, is 1 within 0.05 % and
// 0.03 degrees at every frequency of a sweep, so calibrated and uncalibrated readings agree that
// well; and the calibrated sweeps read every network as true as the bounds of a real card ask.
// (Two sweeps' readings of a network are not compared with each other: without the noise of a
// real converter, a current of 30 sample units RMS, 1.9 mA, reads 0.1 % apart from one block to
// another by where its samples round.)
TEST_F(IdealCardBench, CalibratedAndUncalibratedAgree) {
  Calibrate();
  EXPECT_NEAR(Form1->Response->DelayS(), 0, 0.01e-6);
  double worstPercent = 0, worstDeg = 0;
  for (double hz = 50; hz <= 8000; hz += 10) {
    const Complex response = *Form1->Response->At(hz);
    worstPercent = std::max(worstPercent, 100 * std::abs(std::abs(response) - 1));
    worstDeg = std::max(worstDeg, std::abs(std::arg(response) * 180 / kPi));
  }
  std::printf("ideal card: the response calibrated differs from 1 by %.4f %% and %.4f deg\n",
              worstPercent, worstDeg);
  EXPECT_LT(worstPercent, 0.05);
  EXPECT_LT(worstDeg, 0.03);
  for (const SeriesNetwork& network : kSeriesNetworks) {
    const SweepRun& run = Sweep(network.dut, 50, 8000, 795);
    EXPECT_TRUE(run.setup.responseCorrected);
    const Errors errors = ErrorsOf(run, network);
    EXPECT_LT(errors.impedancePercent, 0.5) << network.dut;
    EXPECT_LT(errors.phaseDeg, 0.3) << network.dut;
  }
}

// ------------------------------------------------------------------------- the dialog's step

// A table already in force, stored in the settings file as a calibration a while ago stored it.
class StoredResponseBench : public ResponseBench {
 protected:
  static constexpr const char* kOldTable = "1 100 20 1 0 1000 1.01 0 10000 1.02 0";
  void BeforeSettings() override {
    ResponseBench::BeforeSettings();
    WriteBytes(file, std::string("[calibration]\nsim/response=") + kOldTable + "\n");
  }
  String StoredText() const {
    return TSettings(file.string()).ReadString(SettingsKey::Calibration::Response("sim"), "");
  }
};

// The measurement shows how far it has come and keeps the other steps' buttons from reading a
// tone of another frequency; "přerušit" stops it, and so does the dialog's Cancel, each keeping
// the table in force, in the file and in the dialog, and the generator where it was.
TEST_F(StoredResponseBench, AMeasurementStoppedKeepsTheOldTable) {
  ASSERT_TRUE(Form1->Response);
  EXPECT_EQ(Form1->Response->Text(), kOldTable);
  ASSERT_TRUE(simcard::SetDut("r:100"));
  Form1->TrackBar2->SetPosition(440);
  TCalibrationDialog& dialog = Dialog();
  EXPECT_EQ(dialog.CalibrationResponseState->Caption(),
            "Odezva karty změřena od 20 Hz do 10000 Hz, proudový kanál zpožděn o 0.0 µs.");
  dialog.CalibrationResponseOhms->SetText("100");
  for (TButton* stop : {dialog.CalibrationResponseButton, dialog.CalibrationCancel}) {
    dialog.CalibrationResponseButton->Click();
    RunUntil(nowS_ + 5);
    ASSERT_TRUE(Form1->ResponseRun->Running());
    EXPECT_EQ(dialog.CalibrationResponseButton->Caption(), "přerušit");
    EXPECT_EQ(dialog.CalibrationResponseState->Caption().rfind("Měří se ", 0), 0u)
        << dialog.CalibrationResponseState->Caption();
    EXPECT_NE(dialog.CalibrationResponseState->Caption().find(" z 26)…"), String::npos);
    EXPECT_FALSE(dialog.CalibrationAmmeterButton->Enabled());
    EXPECT_NE(Form1->Generator.Frequency, kCalibrationFrequency);
    stop->Click();
    EXPECT_FALSE(Form1->ResponseRun->Running());
    EXPECT_EQ(Form1->Response->Text(), kOldTable);
    EXPECT_EQ(StoredText(), kOldTable);
    RunUntil(nowS_ + 2);
    EXPECT_FALSE(Form1->ResponseRun->Running()) << "nothing more comes of it";
  }
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(Form1->Generator.Frequency, 440) << "the generator as the dialog found it";
  EXPECT_TRUE(dialog.CalibrationAmmeterButton->Enabled());
  EXPECT_EQ(dialog.CalibrationResponseButton->Caption(), "změřit");
  EXPECT_EQ(dialog.FoundResponse->Text(), kOldTable);
}

// What is no resistor is refused with the reason, in the user's words, and changes nothing;
// neither does a value that is no resistance, which starts nothing.
TEST_F(StoredResponseBench, WhatIsNoResistorIsRefusedWithTheReason) {
  TCalibrationDialog& dialog = Dialog();
  for (const auto& [typed, told] :
       {std::pair{"abc",
                  "„abc“ není číslo: zadejte například 1,71 nebo 1.71. Odezva karty se "
                  "nezměnila."},
        std::pair{"0", "Zadaná hodnota musí být větší než nula. Odezva karty se nezměnila."}}) {
    dialog.CalibrationResponseOhms->SetText(typed);
    dialog.CalibrationResponseButton->Click();
    EXPECT_FALSE(Form1->ResponseRun->Running());
    EXPECT_EQ(dialog.CalibrationMessage->Caption(), told);
  }
  ASSERT_TRUE(simcard::SetDut("rc:100,50e-6"));  // a capacitor in series with the resistor
  MeasureResponse("100");
  ASSERT_TRUE(dialog.ResponseOutcome);
  EXPECT_EQ(dialog.ResponseOutcome->calibration.refusal.fault, ResponseFault::GainVaries);
  const String told = dialog.CalibrationMessage->Caption();
  EXPECT_EQ(told.rfind("Při 20 Hz se údaj liší o ", 0), 0u) << told;
  EXPECT_NE(told.find(" dB od ostatních frekvencí"), String::npos) << told;
  EXPECT_NE(told.find("Odezva karty se nezměnila."), String::npos) << told;
  ASSERT_TRUE(simcard::SetDut("r:100"));
  MeasureResponse("330");
  EXPECT_EQ(dialog.CalibrationMessage->Caption().rfind("Rezistor se jeví jako 100.", 0), 0u)
      << dialog.CalibrationMessage->Caption();
  dialog.CalibrationOk->Click();
  EXPECT_EQ(StoredText(), kOldTable);
  EXPECT_EQ(Form1->Response->Text(), kOldTable);
}

// OK stores the table found for the input in use and it applies at once: a sweep records that it
// was corrected, and its points beyond the calibrated band say they were not. "výchozí hodnoty"
// and OK take the table away again.
TEST_F(StoredResponseBench, OkStoresTheTableAndSweepsUseIt) {
  Calibrate();
  EXPECT_NE(Form1->Response->Text(), kOldTable);
  EXPECT_EQ(StoredText(), Form1->Response->Text());
  const SweepRun& run = Sweep("r:100", 9000, 10500, 500);
  EXPECT_TRUE(run.setup.responseCorrected);
  for (const ResultPoint& point : run.points)
    EXPECT_EQ(point.uncorrected, point.frequencyHz > 10000) << point.frequencyHz;

  TCalibrationDialog& dialog = Dialog();
  dialog.CalibrationDesigned->Click();
  EXPECT_EQ(dialog.CalibrationResponseState->Caption(),
            "Odezva karty není změřena: impedance se neopravují.");
  EXPECT_TRUE(Form1->Response) << "only OK applies";
  dialog.CalibrationOk->Click();
  EXPECT_FALSE(Form1->Response);
  EXPECT_EQ(StoredText(), "");
  EXPECT_FALSE(Sweep("r:100", 9000, 9500, 500).setup.responseCorrected);
}

// ------------------------------------------------------------------------- a real clock

class ClockBench : public ResponseBench, public ::testing::WithParamInterface<double> {
  CardCase Card() const override {
    model_ = "clock:" + std::to_string(GetParam());
    return {model_.c_str(), GetParam()};
  }
  mutable std::string model_;
};

// The input's clock 200 ppm off the output's, either way: every step gets its point from a block
// of its own tone alone, and the points are as true as on the ideal card.
TEST_P(ClockBench, EveryStepGetsItsPointFromItsOwnTone) {
  const SeriesNetwork& network = kSeriesNetworks[0];
  const SweepRun& run = Sweep(network.dut, 1000, 10000, 1000);
  const Errors errors = ErrorsOf(run, network);
  EXPECT_EQ(errors.points, 10);
  EXPECT_LT(errors.impedancePercent, 0.05);
  EXPECT_LT(errors.phaseDeg, 0.05);
}

INSTANTIATE_TEST_SUITE_P(PlusMinus200Ppm, ClockBench, ::testing::Values(200.0, -200.0),
                         [](const ::testing::TestParamInfo<double>& ppm) {
                           return ppm.param > 0 ? std::string("Fast") : std::string("Slow");
                         });

}  // namespace
