// Sweeps recorded from the running bench on the virtual card, whose clock the test runs in step
// with the sweep timer: the points of a series network against its impedance, the blocks they come
// from against what the card really played, sweeps stopped early, a device without current, a
// thousand steps, the results window as a PNG, and the block logger.
#include <sys/resource.h>

#include <QImage>
#include <cmath>
#include <complex>
#include <csignal>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DutModel.h"
#include "RunningForm.h"
#include "Split.h"
#include "TempFolder.h"
#include "VirtualTimeBench.h"
#include "audio/AudioIO.h"
#include "shell/BlockLogging.h"
#include "shell/ResultsForm.h"
#include "shell/RunExport.h"
#include "shell/SweepRecording.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The bench in virtual time, its sweeps' windows checked at every step, with a folder for files.
class SweepRecording : public VirtualTimeBench {
 protected:
  void SetUp() override {
    VirtualTimeBench::SetUp();
    folder_ = std::make_unique<TempFolder>("tk7sweep");
  }
  void TearDown() override {
    folder_.reset();
    VirtualTimeBench::TearDown();
  }

  // Opens the sweep panel, types the sweep and starts it.
  void StartSweep(int from, int to, int step, int delayS) {
    VirtualTimeBench::StartSweep(from, to, step, delayS);
    sweepStartS_ = Results().Watch().InputS();
  }

  static TSweepRecording& Results() { return *Form1->SweepRecording; }
  static TResultsForm& Window() { return *Form1->ResultsWindow(); }
  static const SweepRun& LastRun() { return Window().Run(Window().RunCount() - 1); }

  // Every output buffer that sounded while the point's block was recorded carried the point's
  // frequency: the block holds that tone alone.
  void ExpectOneToneIn(const ResultPoint& point) const {
    const double startS = sweepStartS_ + point.timeS;
    for (auto buffer = static_cast<std::size_t>(startS / kBufferS);
         static_cast<double>(buffer) * kBufferS < startS + kBlockS; ++buffer) {
      ASSERT_LT(buffer, bufferHz_.size());
      EXPECT_EQ(bufferHz_[buffer], point.frequencyHz) << "buffer " << buffer;
    }
  }

  std::filesystem::path PathOf(const std::string& name) const { return folder_->Path() / name; }

  double sweepStartS_ = 0;

 private:
  void AfterEachEvent() override { ExpectWindowsOfOneTone(); }

  // Every output buffer that sounds within a waiting step's window, as far as buffers have been
  // filled, carries the step's frequency: the window never reaches into another tone, whatever
  // the blocks in it would show. (The input's clock and the card's line both count from 0 here.)
  void ExpectWindowsOfOneTone() const {
    const double filledS = static_cast<double>(bufferHz_.size()) * kBufferS;
    for (const RunRecorder::WaitingStep& step : Results().Watch().Recorder().Waiting()) {
      const double endS = std::min(step.leavesInputS, filledS);
      for (auto buffer = static_cast<std::size_t>(step.reachesInputS / kBufferS);
           static_cast<double>(buffer) * kBufferS < endS; ++buffer) {
        ASSERT_EQ(bufferHz_[buffer], step.frequencyHz)
            << "buffer " << buffer << " in the window " << step.reachesInputS << " to "
            << step.leavesInputS;
      }
    }
  }

  std::unique_ptr<TempFolder> folder_;
};

// ------------------------------------------------------------------------- series networks

class SweepOfANetwork : public SweepRecording, public ::testing::WithParamInterface<const char*> {};

// From 100 to 900 Hz by 200 Hz with the shortest delay: a point for the start and each of the
// four steps, each from a block of its tone alone, every |Z| within 1 % and phase within 1
// degree of the network's, and the network found within 2 %. The run reaches the window, which
// opens by itself.
TEST_P(SweepOfANetwork, EveryStepsPointMatchesTheNetwork) {
  const std::string dut = GetParam();
  ASSERT_TRUE(simcard::SetDut(dut));
  RunFor(1.3);
  StartSweep(100, 900, 200, 1);
  RunFor(4.0);
  EXPECT_EQ(Form1->Button203->Caption(), "start");  // the sweep's own end
  EXPECT_TRUE(Results().Watch().Recording());       // the last step still waits for its point
  RunFor(1.5);
  EXPECT_FALSE(Results().Watch().Recording());
  EXPECT_EQ(Results().Watch().Recorder().MissedSteps(), 0);

  ASSERT_EQ(Window().RunCount(), 1);
  EXPECT_TRUE(Window().Visible());
  const SweepRun& run = LastRun();
  ASSERT_EQ(run.points.size(), 5u);
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    const ResultPoint& point = run.points[i];
    SCOPED_TRACE(point.frequencyHz);
    EXPECT_EQ(point.frequencyHz, 100 + 200 * static_cast<double>(i));
    ExpectOneToneIn(point);
    const std::complex<double> z = ModelImpedance(dut, point.frequencyHz);
    ASSERT_TRUE(point.impedanceOhm && point.phaseDeg);
    EXPECT_NEAR(*point.impedanceOhm, std::abs(z), 0.01 * std::abs(z));
    EXPECT_NEAR(*point.phaseDeg, std::arg(z) * 180 / std::numbers::pi, 1.0);
    // A point comes within the second its step plays, after the change has been heard.
    EXPECT_GT(point.timeS, static_cast<double>(i) + 0.5);
    EXPECT_LT(point.timeS, static_cast<double>(i) + 1.5);
    EXPECT_EQ(point.sourceV, 1.9);
    ASSERT_TRUE(point.voltageV && point.currentMa && point.meterVoltageV && point.meterCurrentMa);
    EXPECT_NEAR(*point.voltageV, 1.9, 0.02);
    // The meters read the same tone through their low-pass: a little less as it rises.
    EXPECT_NEAR(*point.meterVoltageV, *point.voltageV, 0.12 * *point.voltageV);
    EXPECT_NEAR(*point.meterCurrentMa, *point.currentMa, 0.05 * *point.currentMa);
  }
  const std::optional<SeriesFit> fit = FitSeries(run.points);
  ASSERT_TRUE(fit);
  if (dut.starts_with("rc")) {
    EXPECT_EQ(fit->model, SeriesModel::RC);
    EXPECT_NEAR(fit->resistanceOhm, 100, 2);
    EXPECT_NEAR(fit->capacitanceF, 10e-6, 0.2e-6);
  } else {
    EXPECT_EQ(fit->model, SeriesModel::RL);
    EXPECT_NEAR(fit->resistanceOhm, 50, 1);
    EXPECT_NEAR(fit->inductanceH, 0.02, 0.0004);
  }
  EXPECT_TRUE(RecordedMessages.empty());
}

INSTANTIATE_TEST_SUITE_P(SeriesNetworks, SweepOfANetwork,
                         ::testing::Values("rc:100,10e-6", "rl:50,0.02"),
                         [](const ::testing::TestParamInfo<const char*>& network) {
                           return std::string(network.param).substr(0, 2);
                         });

// ------------------------------------------------------------------------- sweeps cut short

// Stopped, or closed with "zrušit", just after the first step: the generator goes on playing
// that step, which still gets its point, and the run keeps the two it has.
TEST_F(SweepRecording, ASweepStoppedAfterOneStepKeepsItsPoints) {
  for (TButton* TForm1::*button : {&TForm1::Button203, &TForm1::Button204}) {
    SCOPED_TRACE((Form1->*button)->Name());
    const int runsBefore = Window().RunCount();
    StartSweep(200, 600, 100, 1);
    RunFor(1.1);
    (Form1->*button)->Click();
    EXPECT_EQ(Form1->Button203->Caption(), "start");
    EXPECT_FALSE(Form1->Timer1->Enabled());
    RunFor(2.0);
    ASSERT_EQ(Window().RunCount(), runsBefore + 1);
    const SweepRun& run = LastRun();
    ASSERT_EQ(run.points.size(), 2u);
    EXPECT_EQ(run.points[0].frequencyHz, 200);
    EXPECT_EQ(run.points[1].frequencyHz, 300);
    for (const ResultPoint& point : run.points) ExpectOneToneIn(point);
  }
  // Stopped before its start frequency was heard, and the user moved on before its point could
  // be taken: the run has the step as a row without readings.
  StartSweep(200, 600, 100, 1);
  RunFor(0.2);
  Form1->Button203->Click();
  RunFor(0.1);
  Form1->TrackBar2->SetPosition(700);
  RunFor(4.0);
  ASSERT_EQ(Window().RunCount(), 3);
  ASSERT_EQ(LastRun().points.size(), 1u);
  EXPECT_EQ(LastRun().points[0].frequencyHz, 200);
  EXPECT_EQ(LastRun().points[0].gap, PointGap::NotSteady);
  EXPECT_FALSE(Results().Watch().Recording());
}

// Moving the frequency slider during a step ends that step's window: its point is taken from a
// block before the slider's frequency was heard, or the step goes without.
TEST_F(SweepRecording, TheSliderMovedDuringAStepEndsItsWindow) {
  StartSweep(300, 500, 100, 2);
  RunFor(2.4);
  Form1->TrackBar2->SetPosition(800);
  RunFor(4.0);
  ASSERT_EQ(Window().RunCount(), 1);
  const SweepRun& run = LastRun();
  ASSERT_EQ(run.points.size(), 3u);  // a row for every step, with or without its point
  for (const ResultPoint& point : run.points) {
    if (point.Measured())
      ExpectOneToneIn(point);
    else
      EXPECT_EQ(point.gap, PointGap::NotSteady);
    EXPECT_NE(point.frequencyHz, 800);
  }
  EXPECT_EQ(static_cast<int>(std::count_if(run.points.begin(), run.points.end(),
                                           [](const ResultPoint& p) { return !p.Measured(); })),
            Results().Watch().Recorder().MissedSteps());
}

// ------------------------------------------------------------------------- outages

// The card goes away 2.5 s into a sweep of a step a second and comes back 3.4 s later, before
// the sweep ends by its own steps: the run is in the window with a row for every step in order,
// points before and after the outage and gaps of a lost device for the steps it swallowed, each
// timed by the bench's clock, which the outage does not shorten; the block log marks the outage
// with a line of its own and times its lines alike.
TEST_F(SweepRecording, ADeviceLostMidSweepLeavesGapRowsAndTrueTimes) {
  const auto log = PathOf("outage.csv");
  RunFor(1.0);
  ASSERT_FALSE(Form1->BlockLogging->Start(log.string()));
  const double logStartS = nowS_;
  StartSweep(100, 700, 100, 1);
  RunFor(2.5);
  LoseDevices();
  RunFor(3.4);
  BringDevicesBack();
  RunFor(4.0);
  EXPECT_EQ(Form1->Button203->Caption(), "start");
  EXPECT_FALSE(Results().Watch().Recording());

  ASSERT_EQ(Window().RunCount(), 1);
  const SweepRun& run = LastRun();
  ASSERT_EQ(run.points.size(), 7u);
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    const ResultPoint& point = run.points[i];
    SCOPED_TRACE(point.frequencyHz);
    EXPECT_EQ(point.frequencyHz, 100 + 100 * static_cast<double>(i));
    // Each row comes after its step began and before the next step's row could: the steps after
    // the outage are not stamped 3.4 s early.
    EXPECT_GE(point.timeS, static_cast<double>(i));
    EXPECT_LT(point.timeS, static_cast<double>(i) + 2.0);
    const bool swallowed = i >= 2 && i <= 4;  // 300 Hz was waiting to be heard when it began
    const bool clear = i == 0 || i == 1 || i == 6;
    if (swallowed) {
      EXPECT_EQ(point.gap, PointGap::DeviceLost);
    } else if (clear) {
      EXPECT_TRUE(point.Measured());
    }
  }

  ASSERT_FALSE(Form1->BlockLogging->Stop());
  const auto lines = Split(ReadFile(log), "\r\n");
  ASSERT_GE(lines.size(), 4u);
  int outageLines = 0;
  double lastS = 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const auto fields = Split(lines[i], ",");
    ASSERT_EQ(fields.size(), 6u) << lines[i];
    const double timeS = std::stod(fields[0]);
    EXPECT_GE(timeS, lastS) << lines[i];
    lastS = timeS;
    if (fields[5] == "device lost") {
      ++outageLines;
      EXPECT_NEAR(timeS, 3.5 - logStartS, 0.3);  // when the card went away
      EXPECT_EQ(fields[3], "");
    }
  }
  EXPECT_EQ(outageLines, 1);
  EXPECT_NEAR(lastS, nowS_ - logStartS, 0.5);  // the log's time ran on through the outage
}

// Stopping and starting again at once, a dozen times: each stopped run keeps its pending point
// (or its gap), in its own run, however soon the next sweep starts.
TEST_F(SweepRecording, QuickStopStartCyclesKeepEveryPendingPoint) {
  RunFor(1.0);
  for (int cycle = 0; cycle < 12; ++cycle) {
    StartSweep(200 + 20 * cycle, 900, 10, 1);
    RunFor(0.3);
    Form1->Button203->Click();  // stop
    RunFor(0.2);
  }
  RunFor(5.0);
  EXPECT_FALSE(Results().Watch().Recording());
  ASSERT_EQ(Window().RunCount(), 12);
  for (int cycle = 0; cycle < 12; ++cycle) {
    SCOPED_TRACE(cycle);
    const SweepRun& run = Window().Run(cycle);
    ASSERT_EQ(run.points.size(), 1u);
    EXPECT_EQ(run.points[0].frequencyHz, 200 + 20 * cycle);
  }
  EXPECT_TRUE(Window().Run(11).points[0].Measured());  // the last tone played on: measured
}

// ------------------------------------------------------------------------- odd devices and runs

// A resistance so large that no current flows: the points keep their voltages, |Z|, the phase,
// R and X are empty, and so are their CSV fields.
TEST_F(SweepRecording, ARunWithoutCurrentHasEmptyImpedancesInTheTableAndTheCsv) {
  ASSERT_TRUE(simcard::SetDut("r:1e12"));
  StartSweep(200, 400, 100, 1);
  RunFor(4.0);
  ASSERT_EQ(Window().RunCount(), 1);
  const SweepRun& run = LastRun();
  ASSERT_EQ(run.points.size(), 3u);
  for (const ResultPoint& point : run.points) {
    EXPECT_NEAR(point.voltageV.value(), 1.9, 0.02);
    EXPECT_LT(point.currentMa.value(), 0.1);
    EXPECT_FALSE(point.impedanceOhm || point.phaseDeg || point.resistanceOhm || point.reactanceOhm);
  }
  const auto path = PathOf("no-current.csv");
  EXPECT_FALSE(ExportLastRunCsv(Form1->Runs, path.string()));
  const auto lines = Split(ReadFile(path), "\r\n");
  ASSERT_EQ(lines.size(), 5u);  // header, three points, the last line's end
  for (std::size_t i = 1; i <= 3; ++i) {
    const auto fields = Split(lines[i], ",");
    ASSERT_EQ(fields.size(), 12u) << lines[i];
    for (std::size_t field = 5; field <= 8; ++field) EXPECT_EQ(fields[field], "") << lines[i];
    EXPECT_NE(fields[3], "");
  }
}

// A path that cannot be written: the message names it, and the run stays in the window.
TEST_F(SweepRecording, AnUnwritableExportPathIsToldAndTheRunStays) {
  EXPECT_EQ(ExportLastRunCsv(Form1->Runs, PathOf("none-yet.csv").string()),
            String("Není vybrán žádný běh."));
  StartSweep(300, 300, 1, 1);
  RunFor(3.0);
  ASSERT_EQ(Window().RunCount(), 1);
  const std::string path = (PathOf("missing-folder") / "run.csv").string();
  const std::optional<String> failure = ExportLastRunCsv(Form1->Runs, path);
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find(path), std::string::npos) << *failure;
  EXPECT_EQ(Window().RunCount(), 1);
  EXPECT_EQ(LastRun().points.size(), 2u);
}

// A thousand steps, one a second, every one of them with its point; the window takes the run.
TEST_F(SweepRecording, AThousandStepsAreAllRecorded) {
  StartSweep(20, 1020, 1, 1);
  RunFor(1002.0);
  ASSERT_EQ(Window().RunCount(), 1);
  const SweepRun& run = LastRun();
  EXPECT_EQ(Results().Watch().Recorder().MissedSteps(), 0);
  ASSERT_EQ(run.points.size(), 1001u);
  for (std::size_t i = 0; i < run.points.size(); i += 97) {
    SCOPED_TRACE(i);
    EXPECT_EQ(run.points[i].frequencyHz, 20 + static_cast<double>(i));
    ExpectOneToneIn(run.points[i]);
  }
  EXPECT_EQ(Window().PointGrid->RowCount(), 1002);
  Application->ProcessMessages();
  EXPECT_GT(Window().Screenshot().Width, 0);
}

// ------------------------------------------------------------------------- the window's picture

double ColorDistance(QRgb a, TColor b) {
  return std::abs(qRed(a) - GetRValue(b)) + std::abs(qGreen(a) - GetGValue(b)) +
         std::abs(qBlue(a) - GetBValue(b));
}

// The colour nearest to `color` within 3 pixels of `at`.
double NearestColor(const QImage& image, TChartPoint at, TColor color) {
  double best = 1e9;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const QPoint pixel(static_cast<int>(std::lround(at.X)) + dx,
                         static_cast<int>(std::lround(at.Y)) + dy);
      if (image.valid(pixel)) best = std::min(best, ColorDistance(image.pixel(pixel), color));
    }
  return best;
}

// The window opened at the sweep's end, written as PNG and read back: each point's |Z| and phase
// drawn in the run's colour where the values put them, and the plot's background white.
TEST_F(SweepRecording, TheWindowDrawsTheRunWhereItsValuesPutIt) {
  StartSweep(100, 900, 200, 1);
  RunFor(6.0);
  ASSERT_EQ(Window().RunCount(), 1);
  Application->ProcessMessages();
  const auto png = PathOf("results.png");
  ASSERT_TRUE(Window().SaveScreenshot(png.string()));
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  const TColor color = Window().RunColor(0);
  const TRect chart = Window().Chart1->BoundsInWindow();
  auto pixelOf = [&](TResultsForm::Quantity quantity, double hertz, double value) {
    const TChartPoint at = Window().Chart1->PixelOf(Window().Axis(quantity), hertz, value);
    return TChartPoint{chart.Left + at.X, chart.Top + at.Y};
  };
  for (const ResultPoint& point : LastRun().points) {
    SCOPED_TRACE(point.frequencyHz);
    const TChartPoint z = pixelOf(TResultsForm::qImpedance, point.frequencyHz, *point.impedanceOhm);
    EXPECT_LT(NearestColor(image, z, color), 60);
    EXPECT_LT(NearestColor(image, pixelOf(TResultsForm::qPhase, point.frequencyHz, *point.phaseDeg),
                           color),
              60);
  }
  // Between the |Z| curve and the phase curve at 250 Hz (off the grid lines) lies empty plot.
  const TChartPoint z = pixelOf(TResultsForm::qImpedance, 250, 120);
  EXPECT_GT(NearestColor(image, {z.X, z.Y + 60}, color), 150);
  EXPECT_EQ(image.pixel(static_cast<int>(z.X), static_cast<int>(z.Y + 60)), qRgb(255, 255, 255));
}

// ------------------------------------------------------------------------- the logger

// The menu's item starts the logger on the file chosen and stops it: one line per block, each a
// block later, with the tone the device played and what the meters show.
TEST_F(SweepRecording, TheLoggerWritesALinePerBlockUntilStopped) {
  const auto path = PathOf("blocks.csv");
  std::vector<String> asked;
  TSaveDialog::SetExecuteHook([&](const TSaveDialog& dialog) {
    asked.push_back(dialog.Title);
    return std::optional<String>(path.string());
  });
  TMenuItem* item = Form1->BlockLogging->Item();
  ASSERT_EQ(item->Parent(), Form1->ToolsMenu);
  RunFor(1.0);
  item->Click();
  TSaveDialog::SetExecuteHook(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Form1->BlockLogging->Logging());
  EXPECT_EQ(item->Caption(), "Zastavit záznam &měření");
  RunFor(1.0);
  const auto lines = Split(ReadFile(path), "\r\n");  // flushed as written
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "time_s,frequency_Hz,source_V,meter_voltage_V,meter_current_mA,note");
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const auto fields = Split(lines[i], ",");
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[5], "");
    EXPECT_NEAR(std::stod(fields[0]), static_cast<double>(i) * kBlockS, 1e-4);
    EXPECT_EQ(fields[1], "100");
    EXPECT_EQ(fields[2], "1.9");
    EXPECT_NEAR(std::stod(fields[3]), 1.9, 0.02);
    EXPECT_NEAR(std::stod(fields[4]), 1900 / std::abs(ModelImpedance("rc:100,10e-6", 100)), 0.5);
  }
  item->Click();
  EXPECT_FALSE(Form1->BlockLogging->Logging());
  EXPECT_EQ(item->Caption(), "Záznam &měření do souboru…");
  RunFor(1.0);
  EXPECT_EQ(Split(ReadFile(path), "\r\n").size(), lines.size());
  EXPECT_TRUE(RecordedMessages.empty());
}

// The disk fills after a few lines: the logger stops with one message, shown from a message of
// its own, and the bench goes on measuring. (The experiment file, which keeps the logger's rows
// too, cannot be made on that disk either, and says so once.)
TEST_F(SweepRecording, AWriteErrorStopsTheLoggerWithOneMessage) {
  EXPECT_EQ(Form1->BlockLogging->Start("/dev/full"),
            String("Záznam měření nelze začít: /dev/full: No space left on device"));
  EXPECT_FALSE(Form1->BlockLogging->Logging());

  const auto path = PathOf("full.csv");
  ASSERT_FALSE(Form1->BlockLogging->Start(path.string()));
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit before = limit;
  limit.rlim_cur = 300;
  auto* const sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  RunFor(2.0);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, sigxfsz);

  EXPECT_FALSE(Form1->BlockLogging->Logging());
  EXPECT_EQ(Form1->BlockLogging->Item()->Caption(), "Záznam &měření do souboru…");
  ASSERT_EQ(RecordedMessages.size(), 2u);
  EXPECT_EQ(RecordedMessages[1],
            "Záznam měření se zastavil: " + path.string() + ": File too large");
  EXPECT_EQ(RecordedMessages[0].rfind("Soubor experimentu nelze vytvořit: ", 0), 0u)
      << RecordedMessages[0];
  const std::string text = ReadFile(path);
  EXPECT_LE(text.size(), 300u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_GT(Form1->Voltmeter.Reading, 1000);
}

}  // namespace
