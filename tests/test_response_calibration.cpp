// The card's response calibrated with a resistor, and impedances corrected by it: on a test-side
// model of an imperfect card (the current channel sampled late, coupling high-passes that differ,
// a low-pass, noise), sweeps of three networks read within 0.5 % and 0.3 degrees once calibrated
// and miss by far more before; on an ideal card the calibration changes nothing that matters; the
// meters' factors do not spoil the table; a resistor that reads what no card could is refused
// with the reason; the table goes to text and back.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "SeriesNetworks.h"
#include "ToneBlock.h"
#include "measure/Generator.h"
#include "measure/LiveReadings.h"
#include "measure/ResponseCalibration.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kVolts = 1.9;
using Complex = std::complex<double>;

// A card whose inputs are not ideal, applied to each tone's phasor in its steady state: what the
// card records of a tone at `hz` is the tone times Voltage(hz) on the left and Current(hz) on the
// right. It stands in for the virtual card's own model of an imperfect card until that exists.
struct CardModel {
  double currentLateS = 0;  // the current channel samples this much later than the voltage
  double voltageHighPassHz = 0, currentHighPassHz = 0;  // first-order coupling; 0 for none
  double lowPassHz = 0;  // second-order Butterworth on both channels; 0 for none
  double noiseUnitsRms = kNoiseMinus90DbfsUnits;

  static Complex HighPass(double cornerHz, double hz) {
    return cornerHz > 0 ? Complex(0, hz) / Complex(cornerHz, hz) : 1.0;
  }
  Complex LowPass(double hz) const {
    if (lowPassHz <= 0) return 1.0;
    const Complex s(0, hz / lowPassHz);
    return 1.0 / (s * s + std::numbers::sqrt2 * s + 1.0);
  }
  Complex Voltage(double hz) const { return HighPass(voltageHighPassHz, hz) * LowPass(hz); }
  Complex Current(double hz) const {
    return HighPass(currentHighPassHz, hz) * LowPass(hz) *
           std::polar(1.0, 2 * kPi * hz * currentLateS);
  }
};

const CardModel kIdealCard{};
const CardModel kImperfectCard{
    .currentLateS = 25e-6, .voltageHighPassHz = 15, .currentHighPassHz = 22, .lowPassHz = 9000};

// A block the card records of a device of impedance z driven at kVolts RMS; `currentSign` -1
// swaps the current's leads.
std::vector<std::int16_t> CardBlock(const CardModel& card, Complex z, double hz, unsigned seed,
                                    double currentSign = 1) {
  const Complex milliamps = currentSign * 1000 * kVolts / z;
  return ToneBlock({{hz, VoltageUnits(kVolts) * card.Voltage(hz)}},
                   {{hz, CurrentUnits(milliamps) * card.Current(hz)}}, card.noiseUnitsRms, seed);
}

PointMeasurement Measure(const std::vector<std::int16_t>& block, double hz) {
  const auto point = MeasurePoint(block, hz);
  EXPECT_TRUE(point);
  return point.value_or(PointMeasurement{});
}

// The resistor's readings at every calibration frequency, each from a block of its own.
std::vector<ResponseSample> ResistorReadings(const CardModel& card, double ohms,
                                             double currentSign = 1) {
  std::vector<ResponseSample> samples;
  unsigned seed = 100;
  for (const double hz : ResponseFrequencies())
    samples.push_back({hz, Measure(CardBlock(card, ohms, hz, ++seed, currentSign), hz)});
  return samples;
}

ResponseTable Calibrated(const CardModel& card) {
  const ResponseCalibration calibration = CalibrateResponse(100, ResistorReadings(card, 100));
  EXPECT_EQ(calibration.refusal.fault, ResponseFault::None);
  return calibration.table.value();
}

// A sweep's frequencies from 50 Hz to 8 kHz, a twelfth of an octave apart, in whole Hz as the
// generator plays them: most lie between the calibration frequencies.
std::vector<double> SweepFrequencies() {
  std::vector<double> frequencies;
  for (double hz = 50; hz <= 8000; hz *= std::pow(2.0, 1.0 / 12))
    frequencies.push_back(std::round(hz));
  frequencies.push_back(8000);
  return frequencies;
}

struct Errors {
  double impedancePercent = 0, phaseDeg = 0;
  void Add(const PointMeasurement& point, Complex truth) {
    impedancePercent =
        std::max(impedancePercent, 100 * std::abs(*point.impedanceOhm / std::abs(truth) - 1));
    phaseDeg = std::max(
        phaseDeg, std::abs(std::remainder(*point.phaseDeg - std::arg(truth) * 180 / kPi, 360)));
  }
};

// ------------------------------------------------------------------------- the bounds

TEST(ResponseCalibration, ImperfectCardReadsEverySweepPointWithinBoundsOnceCalibrated) {
  const ResponseTable table = Calibrated(kImperfectCard);
  EXPECT_NEAR(table.DelayS(), 25e-6, 1e-6);
  for (const SeriesNetwork& network : kSeriesNetworks) {
    Errors before, after;
    unsigned seed = 1;
    for (const double hz : SweepFrequencies()) {
      SCOPED_TRACE(testing::Message() << network.dut << " at " << hz << " Hz");
      const Complex truth = network.At(hz);
      const auto block = CardBlock(kImperfectCard, truth, hz, ++seed);
      PointMeasurement point = Measure(block, hz);
      ASSERT_TRUE(point.impedanceOhm && point.phaseDeg);
      before.Add(point, truth);
      ASSERT_TRUE(CorrectPoint(table, hz, point));
      after.Add(point, truth);
      EXPECT_LE(100 * std::abs(*point.impedanceOhm / std::abs(truth) - 1), 0.5);
      EXPECT_LE(std::abs(*point.phaseDeg - std::arg(truth) * 180 / kPi), 0.3);

      // The live readings divide by the same response.
      const auto live = ReadBlock(block, hz, {}, &table);
      ASSERT_TRUE(live && live->impedanceOhm);
      EXPECT_TRUE(live->responseCorrected);
      EXPECT_NEAR(*live->impedanceOhm, *point.impedanceOhm, 1e-9 * *point.impedanceOhm);
    }
    std::printf(
        "%-17s 50 Hz..8 kHz, worst |Z| and phase errors: uncalibrated %6.2f %% %6.2f deg,"
        " calibrated %5.3f %% %5.3f deg\n",
        network.dut, before.impedancePercent, before.phaseDeg, after.impedancePercent,
        after.phaseDeg);
    EXPECT_TRUE(before.impedancePercent > 0.5 || before.phaseDeg > 0.3);
  }
}

TEST(ResponseCalibration, OnAnIdealCardCalibratedAndUncalibratedAgree) {
  const ResponseTable table = Calibrated(kIdealCard);
  for (const SeriesNetwork& network : kSeriesNetworks) {
    unsigned seed = 1;
    for (const double hz : SweepFrequencies()) {
      SCOPED_TRACE(testing::Message() << network.dut << " at " << hz << " Hz");
      const PointMeasurement plain = Measure(CardBlock(kIdealCard, network.At(hz), hz, ++seed), hz);
      PointMeasurement corrected = plain;
      ASSERT_TRUE(CorrectPoint(table, hz, corrected));
      EXPECT_NEAR(*corrected.impedanceOhm, *plain.impedanceOhm, 0.0005 * *plain.impedanceOhm);
      EXPECT_NEAR(*corrected.phaseDeg, *plain.phaseDeg, 0.03);
    }
  }
}

// The table is measured with the designed calibration and holds the card alone: a reading taken
// with the meters' factors, which scale |Z| by their ratio, is corrected to the same impedance, so
// factors found after the table (or changed since) leave it true.
TEST(ResponseCalibration, TheMetersFactorsDoNotSpoilTheTable) {
  const ResponseTable table = Calibrated(kImperfectCard);
  const PointCalibration factors{.voltmeter = 1.25, .ammeter = 0.8};
  const Complex truth = kSeriesNetworks[0].At(1000);
  const auto block = CardBlock(kImperfectCard, truth, 1000, 5);
  PointMeasurement designed = Measure(block, 1000);
  PointMeasurement scaled = *MeasurePoint(block, 1000, factors);
  ASSERT_TRUE(CorrectPoint(table, 1000, designed));
  ASSERT_TRUE(CorrectPoint(table, 1000, scaled, factors));
  EXPECT_NEAR(*scaled.impedanceOhm, *designed.impedanceOhm, 1e-9 * std::abs(truth));
  EXPECT_NEAR(*scaled.phaseDeg, *designed.phaseDeg, 1e-9);
  EXPECT_NEAR(*scaled.impedanceOhm, std::abs(truth), 0.005 * std::abs(truth));
  const auto live = ReadBlock(block, 1000, factors, &table);
  ASSERT_TRUE(live && live->impedanceOhm);
  EXPECT_NEAR(*live->impedanceOhm, *designed.impedanceOhm, 1e-9 * std::abs(truth));
  EXPECT_NEAR(std::abs(*CorrectImpedance(table, 1000, truth * 1.25 / 0.8, factors)),
              std::abs(*CorrectImpedance(table, 1000, truth)), 1e-9);
}

// Outside the calibrated frequencies a point stays as measured, and says so.
TEST(ResponseCalibration, NothingIsCorrectedOutsideTheCalibratedBand) {
  const ResponseTable table = Calibrated(kImperfectCard);
  EXPECT_EQ(table.LowestHz(), 20);
  EXPECT_EQ(table.HighestHz(), 10000);
  for (const double hz : {19.0, 12000.0}) {
    SCOPED_TRACE(hz);
    const auto block = CardBlock(kImperfectCard, 100, hz, 7);
    const PointMeasurement measured = Measure(block, hz);
    PointMeasurement point = measured;
    EXPECT_FALSE(CorrectPoint(table, hz, point));
    EXPECT_EQ(point.impedanceOhm, measured.impedanceOhm);
    EXPECT_EQ(point.phaseDeg, measured.phaseDeg);
    EXPECT_FALSE(CorrectImpedance(table, hz, 100));
    const auto live = ReadBlock(block, hz, {}, &table);
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->responseCorrected);
    EXPECT_EQ(live->impedanceOhm, measured.impedanceOhm);
  }
  ResultPoint result;
  result.frequencyHz = 10000;
  result.impedanceOhm = 100;
  result.phaseDeg = 0;
  result.resistanceOhm = 100;
  result.reactanceOhm = 0;
  EXPECT_TRUE(CorrectPoint(table, result));
  EXPECT_NEAR(*result.impedanceOhm, 100 / std::abs(*table.At(10000)), 1e-9);
}

// ------------------------------------------------------------------------- refusals

TEST(ResponseCalibration, RefusesWhatAResistorCannotReadWithTheReason) {
  struct Case {
    const char* what;
    std::vector<ResponseSample> samples;
    double typedOhm;
    ResponseFault fault;
    double atHz;  // 0: not tied to one frequency
  };
  std::vector<ResponseSample> unsteady = ResistorReadings(kIdealCard, 100);
  const double stepped = unsteady[5].frequencyHz;
  unsteady[5].measured = Measure(CardBlock(kIdealCard, 100, stepped * 1.1, 1), stepped);
  std::vector<ResponseSample> shorted, open;
  for (const double hz : ResponseFrequencies()) {
    shorted.push_back({hz, Measure(ToneBlock({{hz, VoltageUnits(0.0002)}},
                                             {{hz, CurrentUnits(150)}}, kNoiseMinus90DbfsUnits),
                                   hz)});
    open.push_back(
        {hz, Measure(ToneBlock({{hz, VoltageUnits(kVolts)}}, {}, kNoiseMinus90DbfsUnits), hz)});
  }
  const CardModel lateCard{.currentLateS = 200e-6};
  const Case cases[] = {
      {"a short", shorted, 100, ResponseFault::NoVoltage, 20},
      {"an open", open, 100, ResponseFault::NoCurrent, 20},
      {"330 ohms for 100", ResistorReadings(kIdealCard, 330), 100, ResponseFault::ReadsHigh, 0},
      {"22 ohms for 100", ResistorReadings(kIdealCard, 22), 100, ResponseFault::ReadsLow, 0},
      {"100 ohms in series with 50 uF", {}, 100, ResponseFault::GainVaries, 20},
      {"the current's leads swapped", ResistorReadings(kIdealCard, 100, -1), 100,
       ResponseFault::PhaseVaries, 20},
      {"a channel 200 us late", ResistorReadings(lateCard, 100), 100, ResponseFault::DelayTooLong,
       0},
      {"a block of another tone", unsteady, 100, ResponseFault::Unsteady, stepped},
      {"two frequencies", std::vector(unsteady.begin(), unsteady.begin() + 2), 100,
       ResponseFault::TooFewReadings, 0},
      {"no value", ResistorReadings(kIdealCard, 100), 0, ResponseFault::NotAResistance, 0},
      {"a value not a number", ResistorReadings(kIdealCard, 100), std::nan(""),
       ResponseFault::NotAResistance, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ResponseSample> samples = c.samples;
    if (samples.empty()) {  // the series R-C
      unsigned seed = 1;
      for (const double hz : ResponseFrequencies())
        samples.push_back(
            {hz, Measure(CardBlock(kIdealCard, SeriesNetwork{"", 100, 0, 50e-6}.At(hz), hz, ++seed),
                         hz)});
    }
    const ResponseCalibration calibration = CalibrateResponse(c.typedOhm, samples);
    EXPECT_FALSE(calibration.table);
    EXPECT_EQ(calibration.refusal.fault, c.fault);
    if (c.atHz > 0) {
      EXPECT_EQ(calibration.refusal.frequencyHz, c.atHz);
    }
  }
  const ResponseCalibration late = CalibrateResponse(100, ResistorReadings(lateCard, 100));
  EXPECT_NEAR(late.refusal.value, 200e-6, 2e-6);
  const ResponseCalibration high = CalibrateResponse(100, ResistorReadings(kIdealCard, 330));
  EXPECT_NEAR(high.refusal.value, 330, 1);
}

// ------------------------------------------------------------------------- the table

TEST(ResponseTable, GoesToTextAndBackAndRefusesWhatIsNoTable) {
  const ResponseTable table = Calibrated(kImperfectCard);
  const auto back = ResponseTable::FromText(table.Text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text(), table.Text());
  EXPECT_EQ(back->ResistorOhm(), 100);
  EXPECT_EQ(back->DelayS(), table.DelayS());
  for (const double hz : {20.0, 77.7, 1000.0, 8765.0, 10000.0})
    EXPECT_EQ(*back->At(hz), *table.At(hz));

  const char* const bad[] = {
      "",
      "1",
      "2 100 20 1 0 30 1 0 40 1 0",    // another version
      "1 100 20 1 0 30 1 0",           // two points
      "1 100 20 1 0 30 1 0 40 1",      // a number short
      "1 100 20 1 0 20 1 0 40 1 0",    // a frequency twice
      "1 100 40 1 0 30 1 0 20 1 0",    // descending
      "1 -100 20 1 0 30 1 0 40 1 0",   // no resistor
      "1 100 20 1 0 30 0 0 40 1 0",    // nothing read
      "1 100 20 1 0 30 nan 0 40 1 0",  // not a number
      "1 100 20 1 0 30 1 0 40 1 0 ",   // a blank at the end
      "1 100 20 1 0 30 1,5 0 40 1 0",  // a decimal comma
      "1 100 20 1 0 30 1 0 40 1 0 x",  // a word
  };
  for (const char* text : bad) EXPECT_FALSE(ResponseTable::FromText(text)) << '"' << text << '"';
}

// The frequencies the bench plays: whole Hz the generator can play, ascending, spanning 20 Hz to
// 10 kHz with no gap wider than half an octave.
TEST(ResponseTable, CalibrationFrequenciesSpanTheBandInPlayableSteps) {
  const std::vector<double> frequencies = ResponseFrequencies();
  ASSERT_GE(frequencies.size(), static_cast<std::size_t>(kResponseLeastPoints));
  EXPECT_EQ(frequencies.front(), 20);
  EXPECT_EQ(frequencies.back(), 10000);
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    EXPECT_EQ(frequencies[i], std::round(frequencies[i]));
    EXPECT_GE(frequencies[i], kLowestFrequency);
    if (i > 0) {
      EXPECT_GT(frequencies[i], frequencies[i - 1]);
      EXPECT_LE(frequencies[i] / frequencies[i - 1], std::sqrt(2.0)) << frequencies[i];
    }
  }
}

}  // namespace
