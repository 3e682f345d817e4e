// Sweep points: the tone measured from an input block of the virtual unit, the run's resonance,
// extremes and fitted network, and the recorder that picks each step's block.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "DutModel.h"
#include "ToneBlock.h"
#include "measure/BenchClock.h"
#include "measure/FrequencyCounter.h"
#include "measure/Meter.h"
#include "measure/PointMeasure.h"
#include "measure/RunRecorder.h"
#include "measure/SweepRun.h"
#include "measure/SweepWatch.h"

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

// A card's input clock runs off its output's by some ppm, so the tone it hears lies that far off
// the generator's frequency: 10 ppm already turns a 10 kHz tone by 3 degrees between the block's
// halves. The point is fitted at the tone heard, steady, its voltage and impedance true; a tone
// further off than any clock is another tone, and is refused.
TEST(Point, ATonePlayedOnAnotherClockIsMeasuredAtTheToneHeard) {
  const std::complex<double> z(60, -80);  // 100 ohm at -53 degrees
  for (const double ppm : {10.0, 200.0, -200.0}) {
    for (const double hertz : {50.0, 1000.0, 10000.0}) {
      SCOPED_TRACE(testing::Message() << ppm << " ppm at " << hertz << " Hz");
      const double heard = hertz / (1 + ppm * 1e-6);
      const auto point = MeasurePoint(
          ToneBlock({{heard, VoltageUnits(1.9)}}, {{heard, CurrentUnits(1900.0 / z)}}, 0, 3),
          hertz);
      ASSERT_TRUE(point);
      EXPECT_TRUE(point->steady);
      EXPECT_NEAR(point->voltageV, 1.9, 0.0005 * 1.9);
      ASSERT_TRUE(point->impedanceOhm && point->phaseDeg);
      EXPECT_NEAR(*point->impedanceOhm, 100, 0.05);
      EXPECT_NEAR(*point->phaseDeg, Degrees(std::arg(z)), 0.02);
    }
  }
  const double another = 10000 * (1 + 3 * kClockReach);
  const auto point =
      MeasurePoint(ToneBlock({{another, VoltageUnits(1.9)}}, {{another, CurrentUnits(19)}}), 10000);
  ASSERT_TRUE(point);
  EXPECT_FALSE(point->steady);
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
  SweepRun run;
  run.points = {PointOf(100, {100, -159})};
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

// The points a block gave, measured ones only.
std::vector<ResultPoint> Measured(const std::vector<RunRecorder::Outcome>& outcomes) {
  std::vector<ResultPoint> points;
  for (const RunRecorder::Outcome& outcome : outcomes)
    if (outcome.point.Measured()) points.push_back(outcome.point);
  return points;
}

TEST(Recorder, TakesEachStepFromTheFirstSteadyBlockAfterItReachedTheInput) {
  // Steps about a second apart, each change falling well inside a block.
  const std::vector<double> frequencies = {100, 300, 500};
  const std::vector<long> changes = {0, 44100, 92000};
  const Playback playback(frequencies, changes);
  RunRecorder recorder;
  std::size_t stepsTold = 0;
  std::vector<long> taken;
  std::vector<ResultPoint> points;
  for (long first = 0; first < 17 * kBlockFrames; first += kBlockFrames) {
    // The form learns of a step when it fills the output, before the input records it; here
    // it is told the change reaches the input 5000 frames early, as an underestimated latency
    // would, so the block that holds the change is measured and must be refused.
    while (stepsTold < changes.size() && changes[stepsTold] <= first + kBlockFrames) {
      const double heardAt = static_cast<double>(changes[stepsTold] - 5000) / kInputFrameRate;
      recorder.Step(7, frequencies[stepsTold], 1.9, std::max(0.0, heardAt), {});
      ++stepsTold;
    }
    const auto outcomes = recorder.Block(playback.Block(first),
                                         static_cast<double>(first) / kInputFrameRate, 1.8, 9.5);
    for (const RunRecorder::Outcome& outcome : outcomes) EXPECT_EQ(outcome.run, 7);
    const auto measured = Measured(outcomes);
    ASSERT_EQ(measured.size(), outcomes.size());  // no step went without
    if (!measured.empty()) taken.push_back(first);
    points.insert(points.end(), measured.begin(), measured.end());
  }
  EXPECT_FALSE(recorder.Pending());
  ASSERT_EQ(points.size(), 3u);
  // The blocks that hold a change (40000..48000 and 88000..96000) are refused.
  EXPECT_EQ(taken, (std::vector<long>{0, 48000, 96000}));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(points[i].frequencyHz, frequencies[i]);
    EXPECT_DOUBLE_EQ(points[i].timeS, static_cast<double>(taken[i]) / kInputFrameRate);
    EXPECT_NEAR(*points[i].impedanceOhm, std::abs(ModelImpedance("rc:100,10e-6", frequencies[i])),
                0.01 * std::abs(ModelImpedance("rc:100,10e-6", frequencies[i])));
    EXPECT_EQ(points[i].meterVoltageV, 1.8);
    EXPECT_EQ(points[i].meterCurrentMa, 9.5);
    EXPECT_EQ(points[i].sourceV, 1.9);
  }
}

// Steps wait for their points in order, each within its window: a point may come after later
// steps were told, a block that runs past a step's end takes it out as a gap, steps of two runs
// wait side by side, and giving up on a run's steps leaves the other's waiting.
TEST(Recorder, StepsWaitInOrderEachWithinItsWindowAndGoAsGapsWithout) {
  const double block = kBlockFrames / kInputFrameRate;
  RunRecorder recorder;
  EXPECT_TRUE(recorder.Block(SteadyBlock("r:100", 100), 0, 0, 0).empty());  // nothing waits
  recorder.Step(1, 100, 1.9, 10.0, {}, 11.0);
  recorder.Step(1, 200, 1.9, 11.0, {});  // told before 100 Hz got its point
  EXPECT_TRUE(recorder.Block(SteadyBlock("r:100", 100), 9.9, 0, 0).empty());  // recorded before
  const auto first = recorder.Block(SteadyBlock("r:100", 100), 10.2, 0, 0);
  ASSERT_EQ(Measured(first).size(), 1u);
  EXPECT_EQ(first[0].point.frequencyHz, 100);
  EXPECT_NEAR(first[0].point.timeS, 10.2, 1e-12);
  EXPECT_TRUE(recorder.Block(SteadyBlock("r:100", 100), 10.4, 0, 0).empty());  // 100 Hz has it
  EXPECT_TRUE(recorder.Block(SteadyBlock("r:100", 100), 11.0, 0, 0).empty());  // not 200 Hz
  // 200 Hz was not told its end: it ends where 300 Hz, a step of the next run, reaches the input.
  recorder.Step(2, 300, 1.9, 12.0, {});
  const auto passed = recorder.Block(SteadyBlock("r:100", 200), 12.0 - block / 2, 0, 0);
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0].run, 1);
  EXPECT_EQ(passed[0].point.frequencyHz, 200);
  EXPECT_EQ(passed[0].point.gap, PointGap::NotSteady);
  EXPECT_EQ(passed[0].point.timeS, 11.0);  // when its tone reached the input
  EXPECT_FALSE(passed[0].point.voltageV);
  EXPECT_EQ(recorder.MissedSteps(), 1);
  recorder.Leaves(12.5);
  EXPECT_TRUE(recorder.Block(SteadyBlock("r:100", 400), 12.0, 0, 0).empty());  // not steady 300
  EXPECT_TRUE(recorder.Pending(2));
  EXPECT_FALSE(recorder.Pending(1));
  recorder.Step(2, 400, 1.9, 13.0, {});
  recorder.Step(3, 500, 1.9, 14.0, {});
  const auto lost = recorder.GiveUp(PointGap::DeviceLost, 2);
  ASSERT_EQ(lost.size(), 2u);
  for (const RunRecorder::Outcome& outcome : lost) {
    EXPECT_EQ(outcome.run, 2);
    EXPECT_EQ(outcome.point.gap, PointGap::DeviceLost);
  }
  EXPECT_TRUE(recorder.Pending(3));
  EXPECT_EQ(recorder.GiveUp(PointGap::NotSteady).size(), 1u);
  EXPECT_FALSE(recorder.Pending());
  EXPECT_EQ(recorder.MissedSteps(), 4);
}

// ------------------------------------------------------------------------- the watch

// The two streams as the form sees them, by hand: buffers filled in order, four in the ring, each
// refill made when the oldest buffer came back as played; and input blocks of a steady tone, each
// moving the bench's clock on as the form does. The monotonic clock is the test's: it runs with
// the blocks unless a test holds it or moves it on. Every outcome the watch tells is kept by run.
class Watch : public ::testing::Test {
 protected:
  void Fill(double hertz) {
    const std::int64_t played = std::max<std::int64_t>(0, number_ - (kRing - 1));
    watch_.Filled({.number = number_,
                   .played = played,
                   .queued = static_cast<int>(number_ - played),
                   .seconds = 4096.0 / 22050,
                   .frequencyHz = hertz,
                   .sourceV = 1.9});
    ++number_;
  }
  void Reopen() { number_ = 0; }
  bool Block(double hertz) {
    const auto block = SteadyBlock("r:100", hertz);
    const std::vector<std::int32_t> samples(block.begin(), block.end());
    monotonicS_ += kBlockFrames / kInputFrameRate;
    clock_.BlockArrived(kBlockFrames);
    return watch_.Block(samples, 1.9, 19);
  }

  static constexpr int kRing = 4;
  double monotonicS_ = 0;
  BenchClock clock_{44100, [this] { return monotonicS_; }};
  std::map<int, std::vector<ResultPoint>> told_;
  SweepWatch watch_{clock_, kBlockFrames,
                    [this](int run, ResultPoint point) { told_[run].push_back(point); }};
  std::int64_t number_ = 0;
};

// The device went away while the start frequency waited in a buffer and the stream opened again:
// the new stream's first buffer carries it, and it gets its point once that one has played.
TEST_F(Watch, AStreamOpenedAgainCarriesTheWaitingStepOnItsFirstBuffer) {
  for (int i = 0; i < 6; ++i) Fill(100);
  watch_.Start(1, {300, 1.9});
  Fill(300);  // buffer 6 carries the start frequency
  Block(100);
  Reopen();
  for (int i = 0; i < 4; ++i) Fill(300);      // the new stream's first buffers
  EXPECT_FALSE(watch_.Recorder().Pending());  // none of them has played yet
  Fill(300);                                  // buffer 0 has played
  EXPECT_TRUE(watch_.Recorder().Pending());
  // The block being recorded then, and the next, which a late block's allowance reaches into.
  EXPECT_FALSE(Block(300));
  EXPECT_FALSE(Block(300));
  EXPECT_TRUE(Block(300));
  watch_.Stopped();
  EXPECT_FALSE(watch_.Recording());
  ASSERT_EQ(told_[1].size(), 1u);
  EXPECT_EQ(told_[1][0].frequencyHz, 300);
  EXPECT_TRUE(told_[1][0].Measured());
}

// A stopped sweep whose last step never gets a steady block gives it up as a gap once the input
// has run on for a while.
TEST_F(Watch, AStoppedSweepWaitsForItsLastPointOnlySoLong) {
  watch_.Start(1, {300, 1.9});
  for (int i = 0; i < 6; ++i) Fill(300);
  watch_.Stopped();
  int blocks = 0;
  while (watch_.Recording() && blocks < 100) {
    Block(450);  // never the step's tone
    ++blocks;
  }
  ASSERT_EQ(told_[1].size(), 1u);
  EXPECT_EQ(told_[1][0].gap, PointGap::NotSteady);
  EXPECT_EQ(told_[1][0].frequencyHz, 300);
  EXPECT_NEAR(blocks * kBlockFrames / kInputFrameRate, kLastPointPatienceS, 0.2);
}

// A sweep stopped and another started at once: the first one's last step still gets its point,
// in the first run, and the second run's steps come after it.
TEST_F(Watch, AStoppedRunsPendingPointLandsInItWhenTheNextSweepStartsAtOnce) {
  for (int cycle = 1; cycle <= 12; ++cycle) {
    const double hertz = 100.0 + 20 * cycle;
    watch_.Start(cycle, {hertz, 1.9});
    Fill(hertz);
    watch_.Stopped();  // at once: the start frequency still waits to be heard
  }
  for (int i = 0; i < 12; ++i) {
    Fill(340);  // the last sweep's tone plays on
    Block(340);
  }
  EXPECT_FALSE(watch_.Recording());
  for (int cycle = 1; cycle <= 12; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(told_[cycle].size(), 1u);  // one row each, none lost to the next sweep
    EXPECT_EQ(told_[cycle][0].frequencyHz, 100.0 + 20 * cycle);
  }
  EXPECT_TRUE(told_[12][0].Measured());  // the one that played on has its point
}

// The input is lost mid-sweep: the step waiting goes as a gap of a lost device at once, so does
// every step heard while no block comes, and points after the input is back are stamped with the
// time that passed, the outage included.
TEST_F(Watch, AnOutageLeavesGapsAndTheTimeAfterItIsTrue) {
  watch_.Start(1, {200, 1.9});
  for (int i = 0; i < 8; ++i) {
    Fill(200);
    Block(200);
  }
  ASSERT_EQ(told_[1].size(), 1u);  // the start frequency's point
  const double beforeS = told_[1][0].timeS;
  watch_.Stepped({300, 1.9});
  for (int i = 0; i < kRing + 1; ++i) Fill(300);  // 300 Hz has been heard and waits for its block
  ASSERT_TRUE(watch_.Recorder().Pending());
  watch_.Outage();
  ASSERT_EQ(told_[1].size(), 2u);
  EXPECT_EQ(told_[1][1].gap, PointGap::DeviceLost);
  EXPECT_EQ(told_[1][1].frequencyHz, 300);
  watch_.Stepped({400, 1.9});
  for (int i = 0; i < kRing + 1; ++i) Fill(400);  // heard while the input is out
  ASSERT_EQ(told_[1].size(), 3u);
  EXPECT_EQ(told_[1][2].gap, PointGap::DeviceLost);
  monotonicS_ += 3.4;  // the input is out for 3.4 s
  watch_.Stepped({450, 1.9});
  watch_.Stepped({500, 1.9});  // 450 Hz was never played: the output was gone too
  ASSERT_EQ(told_[1].size(), 4u);
  EXPECT_EQ(told_[1][3].gap, PointGap::DeviceLost);
  EXPECT_EQ(told_[1][3].frequencyHz, 450);
  EXPECT_NEAR(told_[1][3].timeS - beforeS, 3.4, 8 * kBlockFrames / kInputFrameRate);
  Fill(500);
  for (int i = 0; i < 8; ++i) {
    Fill(500);
    Block(500);
  }
  ASSERT_EQ(told_[1].size(), 5u);
  const ResultPoint& after = told_[1][4];
  EXPECT_TRUE(after.Measured());
  EXPECT_EQ(after.frequencyHz, 500);
  // Eight blocks before, the outage and a few blocks after: the time runs on by all of it.
  EXPECT_GT(after.timeS - beforeS, 3.4 + 2 * kBlockFrames / kInputFrameRate);
  EXPECT_NEAR(clock_.NowS(), monotonicS_, 1e-9);
}

// ------------------------------------------------------------------------- the bench's clock

// The bench's clock follows the input's frames, takes on an outage the monotonic clock shows
// beyond a late block's allowance, and gives back time when blocks held up arrive together.
TEST(BenchClockTest, TakesOnOutagesAndNothingElse) {
  struct Case {
    const char* what;
    double monotonicAfterS;  // when the second block arrives, the first having come at 0.2 s
    double expectedNowS;
  };
  const double blockS = kBlockFrames / kInputFrameRate;
  const Case cases[] = {
      {"on time", 2 * blockS, 2 * blockS},
      {"late by less than the allowance", 2 * blockS + 0.4, 2 * blockS},
      {"an outage of 3.4 s", 2 * blockS + 3.4, 2 * blockS + 3.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double now = blockS;
    BenchClock clock(44100, [&] { return now; });
    clock.BlockArrived(kBlockFrames);
    now = c.monotonicAfterS;
    clock.BlockArrived(kBlockFrames);
    EXPECT_NEAR(clock.NowS(), c.expectedNowS, 1e-9);
    EXPECT_NEAR(clock.InputS(), 2 * blockS, 1e-9);
  }
  // Blocks held up behind an outage and handed over together give back what was taken too much.
  double now = 0;
  BenchClock clock(44100, [&] { return now; });
  clock.BlockArrived(kBlockFrames);
  now = 5;
  clock.BlockArrived(kBlockFrames);
  const double afterOutageS = clock.NowS();
  for (int i = 0; i < 10; ++i) clock.BlockArrived(kBlockFrames);  // all at 5 s
  EXPECT_LT(clock.NowS(), afterOutageS + 10 * blockS);
  EXPECT_GE(clock.NowS(), now - kOutageThresholdS);
}

}  // namespace
