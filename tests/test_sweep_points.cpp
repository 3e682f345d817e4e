// Sweep points: the tone measured from an input block of the virtual unit, the run's resonance,
// extremes and fitted network, and the recorder that picks each step's block.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "DutModel.h"
#include "measure/Meter.h"
#include "measure/PointMeasure.h"
#include "measure/RunRecorder.h"
#include "measure/SweepRun.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kBlockFrames = kModelBlockFrames;

double Degrees(double radians) {
  return radians * 180 / kPi;
}

// ------------------------------------------------------------------------- one point

struct DutCase {
  const char* dut;
};

class PointOnModel : public ::testing::TestWithParam<DutCase> {};

TEST_P(PointOnModel, ImpedanceWithinOnePercentAndPhaseWithinOneDegree) {
  for (double hertz = 100; hertz <= 900; hertz += 200) {
    SCOPED_TRACE(hertz);
    const auto point = MeasurePoint(SteadyBlock(GetParam().dut, hertz), hertz);
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->steady);
    const std::complex<double> z = ModelImpedance(GetParam().dut, hertz);
    EXPECT_NEAR(point->voltageV, 1.9, 0.019);
    ASSERT_TRUE(point->impedanceOhm && point->phaseDeg && point->resistanceOhm &&
                point->reactanceOhm);
    EXPECT_NEAR(*point->impedanceOhm, std::abs(z), 0.01 * std::abs(z));
    EXPECT_NEAR(*point->phaseDeg, Degrees(std::arg(z)), 1.0);
    EXPECT_NEAR(*point->resistanceOhm, z.real(), 0.01 * std::abs(z));
    EXPECT_NEAR(*point->reactanceOhm, z.imag(), 0.01 * std::abs(z));
    EXPECT_NEAR(point->currentMa, 1900 / std::abs(z), 0.01 * 1900 / std::abs(z));
  }
}

INSTANTIATE_TEST_SUITE_P(SeriesNetworks, PointOnModel,
                         ::testing::Values(DutCase{"rc:100,10e-6"}, DutCase{"rl:50,0.02"}),
                         [](const ::testing::TestParamInfo<DutCase>& network) {
                           return std::string(network.param.dut).substr(0, 2);
                         });

// The tone's RMS has the meters' scale: on a block of exactly 18 periods, where the meters'
// window holds whole periods and their low-pass takes off 0.2 % at most, they read the same.
TEST(Point, ReadsWhatTheMetersReadAtLowFrequency) {
  const double hertz = 18 * kInputFrameRate / kBlockFrames;
  const auto block = SteadyBlock("r:100", hertz, 1.5);
  std::vector<std::int32_t> capture(block.begin(), block.end());
  capture.resize(2 * capture.size());  // the meters' window: the block, then as much silence
  const std::int32_t n = 2 * kBlockFrames;
  const double meterMv = RootMeanSquare(SmoothedSquareSum(capture, 0, n, 4), n) * 11.04 / 24;
  const double meterMa = RootMeanSquare(SmoothedSquareSum(capture, 1, n, 2), n) * 0.063;
  const auto point =
      MeasurePoint(std::span<const std::int32_t>(capture).first(block.size()), hertz);
  ASSERT_TRUE(point);
  EXPECT_NEAR(point->voltageV * 1000, meterMv, 0.003 * meterMv);
  EXPECT_NEAR(point->currentMa, meterMa, 0.003 * meterMa);
  EXPECT_NEAR(point->voltageV, 1.5, 0.005);
  EXPECT_NEAR(point->currentMa, 15, 0.05);
}

TEST(Point, CalibrationFactorsScaleVoltageAndCurrentButNotThePhase) {
  const auto block = SteadyBlock("rc:100,10e-6", 300);
  const auto plain = MeasurePoint(block, 300);
  const auto corrected =
      MeasurePoint(block, 300, PointCalibration{.voltmeter = 1.25, .ammeter = 0.8});
  ASSERT_TRUE(plain && corrected);
  EXPECT_DOUBLE_EQ(corrected->voltageV, plain->voltageV * 1.25);
  EXPECT_DOUBLE_EQ(corrected->currentMa, plain->currentMa * 0.8);
  EXPECT_NEAR(*corrected->impedanceOhm, *plain->impedanceOhm * 1.25 / 0.8, 1e-9);
  EXPECT_NEAR(*corrected->phaseDeg, *plain->phaseDeg, 1e-9);
}

// A block whose frequency changes at `switchFrame` holds no steady tone at either frequency,
// and a block still playing the last frequency holds none at the new one.
TEST(Point, RefusesABlockThatMixesTwoFrequenciesOrPlaysAnother) {
  for (int switchFrame : {1000, 4000, 7000}) {
    SCOPED_TRACE(switchFrame);
    const auto block = DutBlock("rc:100,10e-6", 1.9,
                                [switchFrame](int n) { return n < switchFrame ? 300.0 : 500.0; });
    for (double hertz : {300.0, 500.0}) {
      const auto point = MeasurePoint(block, hertz);
      ASSERT_TRUE(point);
      EXPECT_FALSE(point->steady) << hertz;
    }
  }
  for (double other : {400.0, 500.0 - kInputFrameRate / 4000, 511.025}) {
    const auto point = MeasurePoint(SteadyBlock("rc:100,10e-6", other), 500);
    ASSERT_TRUE(point);
    EXPECT_FALSE(point->steady) << other;
  }
}

TEST(Point, NoImpedanceWithoutCurrentAndNeverANonNumber) {
  struct Case {
    const char* what;
    double currentUnits;  // RMS of the current's tone in sample units
    bool hasImpedance;
  };
  for (const Case c :
       {Case{"none", 0, false}, Case{"one unit", 1, false}, Case{"three units", 3, true}}) {
    SCOPED_TRACE(c.what);
    auto block = SteadyBlock("r:100", 500);
    for (int n = 0; n < kBlockFrames; ++n)
      block[2 * n + 1] = static_cast<std::int16_t>(std::nearbyint(
          c.currentUnits * std::numbers::sqrt2 * std::sin(2 * kPi * 500 * n / kInputFrameRate)));
    const auto point = MeasurePoint(block, 500);
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->steady);
    EXPECT_NEAR(point->voltageV, 1.9, 0.019);
    EXPECT_TRUE(std::isfinite(point->currentMa));
    EXPECT_EQ(point->impedanceOhm.has_value(), c.hasImpedance);
    EXPECT_EQ(point->phaseDeg.has_value(), c.hasImpedance);
    EXPECT_EQ(point->resistanceOhm.has_value(), c.hasImpedance);
    EXPECT_EQ(point->reactanceOhm.has_value(), c.hasImpedance);
    EXPECT_TRUE(std::isfinite(point->impedanceOhm.value_or(0)));
  }
  const std::vector<std::int16_t> silence(2 * kBlockFrames, 0);
  const auto quiet = MeasurePoint(silence, 500);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->voltageV, 0);
  EXPECT_EQ(quiet->currentMa, 0);
  EXPECT_FALSE(quiet->impedanceOhm || quiet->phaseDeg);
}

TEST(Point, NeedsTwoWholePeriodsBelowHalfTheFrameRate) {
  const auto block = SteadyBlock("r:100", 100);
  for (double hertz : {0.0, -100.0, 5.0, 22050.0, std::nan("")})
    EXPECT_FALSE(MeasurePoint(block, hertz)) << hertz;
  EXPECT_TRUE(MeasurePoint(block, 20));
  EXPECT_FALSE(MeasurePoint(std::span(block).first(100), 1000));  // 50 frames: one period
}

// ------------------------------------------------------------------------- a run

ResultPoint PointOf(double hertz, std::complex<double> z) {
  ResultPoint point;
  point.frequencyHz = hertz;
  point.impedanceOhm = std::abs(z);
  point.phaseDeg = Degrees(std::arg(z));
  point.resistanceOhm = z.real();
  point.reactanceOhm = z.imag();
  return point;
}

TEST(RunFit, FindsTheSeriesNetworkOfTheModelWithinTwoPercent) {
  const auto rc = FitSeries(ModelRun("rc:100,10e-6", 100, 900, 200).points);
  ASSERT_TRUE(rc);
  EXPECT_EQ(rc->model, SeriesModel::RC);
  EXPECT_NEAR(rc->resistanceOhm, 100, 2);
  EXPECT_NEAR(rc->capacitanceF, 10e-6, 0.2e-6);

  const auto rl = FitSeries(ModelRun("rl:50,0.02", 100, 900, 200).points);
  ASSERT_TRUE(rl);
  EXPECT_EQ(rl->model, SeriesModel::RL);
  EXPECT_NEAR(rl->resistanceOhm, 50, 1);
  EXPECT_NEAR(rl->inductanceH, 0.02, 0.0004);
}

// Z = R + j(wL - 1/(wC)): neither series R-C nor R-L, with its phase through zero at
// 1 / (2 pi sqrt(LC)) = 503.3 Hz.
std::vector<ResultPoint> SeriesRlc(double from, double to, double step) {
  std::vector<ResultPoint> points;
  for (double hertz = from; hertz <= to; hertz += step) {
    const double w = 2 * kPi * hertz;
    points.push_back(PointOf(hertz, {20, w * 0.05 - 1 / (w * 2e-6)}));
  }
  return points;
}
const double kRlcResonance = 1 / (2 * kPi * std::sqrt(0.05 * 2e-6));

TEST(RunFit, PlacesTheResonanceOfASeriesRlcWithinOneStep) {
  for (double step : {200.0, 50.0, 10.0}) {
    SCOPED_TRACE(step);
    const auto points = SeriesRlc(100, 900, step);
    const auto resonance = FindResonance(points);
    ASSERT_TRUE(resonance);
    EXPECT_NEAR(resonance->frequencyHz, kRlcResonance, step);
    EXPECT_GE(resonance->impedanceOhm, 20);
    EXPECT_FALSE(FitSeries(points));
    const auto minimum = MinimumImpedance(points);
    ASSERT_TRUE(minimum);
    EXPECT_NEAR(minimum->frequencyHz, kRlcResonance, step);
  }
  EXPECT_NEAR(FindResonance(SeriesRlc(100, 900, 10))->frequencyHz, kRlcResonance, 1);
}

TEST(RunFit, PhaseThroughPlusMinus180IsNoResonanceAndEmptyPointsAreSkipped) {
  const std::vector<ResultPoint> points = {PointOf(100, std::polar(10.0, 3.1)),
                                           PointOf(200, std::polar(10.0, -3.1))};
  EXPECT_FALSE(FindResonance(points));

  std::vector<ResultPoint> withGap = SeriesRlc(400, 600, 100);
  ResultPoint noCurrent;
  noCurrent.frequencyHz = 450;
  withGap.insert(withGap.begin() + 1, noCurrent);
  const auto resonance = FindResonance(withGap);
  ASSERT_TRUE(resonance);
  EXPECT_NEAR(resonance->frequencyHz, kRlcResonance, 100);
  EXPECT_EQ(MinimumImpedance(withGap)->frequencyHz, 500);
}

TEST(RunFit, ARunOfOnePointHasItsExtremesButNoResonanceAndNoFit) {
  const SweepRun run{"one", {PointOf(100, {100, -159})}};
  const RunSummary summary = Summarize(run);
  EXPECT_FALSE(summary.resonance);
  EXPECT_FALSE(summary.fit);
  ASSERT_TRUE(summary.minimum && summary.maximum);
  EXPECT_EQ(summary.minimum->frequencyHz, 100);
  EXPECT_EQ(summary.maximum->frequencyHz, 100);
  EXPECT_FALSE(Summarize(SweepRun{}).minimum);
}

TEST(RunFit, AThousandPoints) {
  SweepRun run;
  for (int i = 0; i < 1000; ++i) {
    const double hertz = 20 + i;
    run.points.push_back(PointOf(hertz, ModelImpedance("rc:100,10e-6", hertz)));
  }
  const RunSummary summary = Summarize(run);
  ASSERT_TRUE(summary.fit);
  EXPECT_EQ(summary.fit->model, SeriesModel::RC);
  EXPECT_NEAR(summary.fit->capacitanceF, 10e-6, 1e-9);
  EXPECT_NEAR(summary.fit->resistanceOhm, 100, 1e-6);
  EXPECT_EQ(summary.maximum->frequencyHz, 20);
  EXPECT_EQ(summary.minimum->frequencyHz, 1019);
  EXPECT_FALSE(summary.resonance);
}

// ------------------------------------------------------------------------- the recorder

// Input blocks of the virtual unit, one after another, while the generator steps through
// `frequencies`, changing at `changes` (input frames; the first from the start).
class Playback {
 public:
  Playback(std::vector<double> frequencies, std::vector<long> changes)
      : frequencies_(std::move(frequencies)), changes_(std::move(changes)) {}

  double FrequencyAt(long frame) const {
    std::size_t step = 0;
    while (step + 1 < changes_.size() && frame >= changes_[step + 1]) ++step;
    return frequencies_[step];
  }
  std::vector<std::int16_t> Block(long first) const {
    return DutBlock("rc:100,10e-6", 1.9, [this, first](int n) { return FrequencyAt(first + n); });
  }

 private:
  std::vector<double> frequencies_;
  std::vector<long> changes_;
};

TEST(Recorder, TakesEachStepFromTheFirstSteadyBlockAfterItReachedTheInput) {
  // Steps about a second apart, each change falling well inside a block.
  const std::vector<double> frequencies = {100, 300, 500};
  const std::vector<long> changes = {0, 44100, 92000};
  const Playback playback(frequencies, changes);
  RunRecorder recorder;
  recorder.Start("run", 0);
  std::size_t stepsTold = 0;
  std::vector<long> taken;
  for (long first = 0; first < 17 * kBlockFrames; first += kBlockFrames) {
    // The form learns of a step when it fills the output, before the input records it; here
    // it is told the change reaches the input 5000 frames early, as an underestimated latency
    // would, so the block that holds the change is measured and must be refused.
    while (stepsTold < changes.size() && changes[stepsTold] <= first + kBlockFrames) {
      const double heardAt = static_cast<double>(changes[stepsTold] - 5000) / kInputFrameRate;
      recorder.Step(frequencies[stepsTold], 1.9, std::max(0.0, heardAt));
      ++stepsTold;
    }
    if (recorder.Block(playback.Block(first), static_cast<double>(first) / kInputFrameRate, 1.8,
                       9.5))
      taken.push_back(first);
  }
  EXPECT_FALSE(recorder.Pending());
  const SweepRun run = recorder.Finish();
  EXPECT_FALSE(recorder.Recording());
  ASSERT_EQ(run.points.size(), 3u);
  // The blocks that hold a change (40000..48000 and 88000..96000) are refused.
  EXPECT_EQ(taken, (std::vector<long>{0, 48000, 96000}));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(run.points[i].frequencyHz, frequencies[i]);
    EXPECT_DOUBLE_EQ(run.points[i].timeS, static_cast<double>(taken[i]) / kInputFrameRate);
    EXPECT_NEAR(*run.points[i].impedanceOhm,
                std::abs(ModelImpedance("rc:100,10e-6", frequencies[i])),
                0.01 * std::abs(ModelImpedance("rc:100,10e-6", frequencies[i])));
    EXPECT_EQ(run.points[i].meterVoltageV, 1.8);
    EXPECT_EQ(run.points[i].meterCurrentMa, 9.5);
    EXPECT_EQ(run.points[i].sourceV, 1.9);
  }
  EXPECT_EQ(run.name, "run");
}

TEST(Recorder, AStepWithoutAPointBeforeTheNextIsMissedAndAStoppedRunKeepsItsPoints) {
  RunRecorder recorder;
  EXPECT_FALSE(recorder.Block(SteadyBlock("r:100", 100), 0, 0, 0));  // not recording
  recorder.Start("stopped", 10.0);
  recorder.Step(100, 1.9, 10.0);
  EXPECT_FALSE(recorder.Block(SteadyBlock("r:100", 100), 9.9, 0, 0));  // recorded before
  EXPECT_TRUE(recorder.Block(SteadyBlock("r:100", 100), 10.2, 0, 0));
  EXPECT_FALSE(recorder.Block(SteadyBlock("r:100", 100), 10.4, 0, 0));  // already has it
  recorder.Step(200, 1.9, 11.0);
  recorder.Step(300, 1.9, 11.1);  // 200 Hz never got a block
  EXPECT_TRUE(recorder.Pending());
  EXPECT_EQ(recorder.MissedSteps(), 1);
  const SweepRun run = recorder.Finish();  // stopped while 300 Hz waits
  EXPECT_EQ(recorder.MissedSteps(), 2);
  ASSERT_EQ(run.points.size(), 1u);
  EXPECT_NEAR(run.points[0].timeS, 0.2, 1e-12);
  EXPECT_EQ(run.name, "stopped");
}

}  // namespace
