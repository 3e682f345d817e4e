// The live readings of one input block: impedance and its equivalents, the counted frequency and
// the distortion, on blocks made from phasors as the virtual card records them (8000 frames at
// 44,100/s, noise at -90 dBFS, 16-bit). Where a reading has a simple way to go wrong (the ratio of
// the channels' RMS for |Z|, the generator's number for the frequency, everything but the
// fundamental for the distortion), the cases include one that the simple way misses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "ToneBlock.h"
#include "measure/LiveReadings.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kVolts = 1.9;
using Complex = std::complex<double>;

double Degrees(double radians) {
  return radians * 180 / kPi;
}

// A series network; a zero L or C is left out.
struct Network {
  const char* name;
  double ohms, henries, farads;
};

Complex Impedance(const Network& network, double hz) {
  const double w = 2 * kPi * hz;
  Complex z = network.ohms;
  if (network.henries > 0) z += Complex(0, w * network.henries);
  if (network.farads > 0) z += 1.0 / Complex(0, w * network.farads);
  return z;
}

// The network driven at `hz` with kVolts RMS (and its harmonics, as parts of the fundamental's
// phasor), on a card with noise at -90 dBFS.
std::vector<std::int16_t> NetworkBlock(const Network& network, double hz,
                                       const std::vector<Complex>& sourceHarmonics = {}) {
  std::vector<Tone> voltage, current;
  for (std::size_t k = 1; k <= sourceHarmonics.size() + 1; ++k) {
    const Complex volts = kVolts * (k == 1 ? Complex(1) : sourceHarmonics[k - 2]);
    const double kHz = hz * static_cast<double>(k);
    voltage.push_back({kHz, VoltageUnits(volts)});
    current.push_back({kHz, CurrentUnits(1000.0 * volts / Impedance(network, kHz))});
  }
  return ToneBlock(voltage, current, kNoiseMinus90DbfsUnits);
}

LiveReadings Read(const std::vector<std::int16_t>& block, double generatorHz,
                  const PointCalibration& calibration = {}) {
  const auto readings = ReadBlock(block, generatorHz, calibration);
  EXPECT_TRUE(readings);
  return readings.value_or(LiveReadings{});
}

double RelativeError(double read, double truth) {
  return std::abs(read - truth) / std::abs(truth);
}

// ------------------------------------------------------------------------- the impedance

const Network kRc{"rc", 100, 0, 10e-6};
const Network kRl{"rl", 50, 0.02, 0};
const Network kRlc{"rlc", 10, 0.05, 1e-6};  // resonant at 711.8 Hz
const double kRlcResonanceHz = 1 / (2 * kPi * std::sqrt(0.05 * 1e-6));

// |Z| within 0.2 %, the phase within 0.1 degree, the series C or L within 0.5 % where the reactance
// is a tenth of |Z| or more (at resonance it is nothing, and so is any C or L), and Q within 0.5 %
// where R is (Q of a nearly pure reactance is as uncertain as its tiny R).
TEST(ImpedanceReadings, SeriesNetworksAtAndAroundResonanceWithinBounds) {
  for (const Network& network : {kRc, kRl, kRlc}) {
    std::vector<double> frequencies = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    if (&network == &kRlc) frequencies.push_back(kRlcResonanceHz);
    for (const double hz : frequencies) {
      SCOPED_TRACE(testing::Message() << network.name << " at " << hz << " Hz");
      const Complex z = Impedance(network, hz);
      const LiveReadings r = Read(NetworkBlock(network, hz), hz);
      ASSERT_TRUE(r.impedanceOhm && r.phaseDeg && r.resistanceOhm && r.reactanceOhm);
      EXPECT_LE(RelativeError(*r.impedanceOhm, std::abs(z)), 0.002);
      EXPECT_NEAR(*r.phaseDeg, Degrees(std::arg(z)), 0.1);
      EXPECT_NEAR(r.voltage.rms, kVolts, 0.002 * kVolts);
      EXPECT_NEAR(r.current.rms, 1000 * kVolts / std::abs(z), 0.002 * 1000 * kVolts / std::abs(z));
      if (std::abs(z.imag()) < std::abs(z) / 10) continue;
      const double w = 2 * kPi * hz;
      if (z.imag() < 0) {
        ASSERT_TRUE(r.seriesCapacitanceF);
        EXPECT_FALSE(r.seriesInductanceH);
        EXPECT_LE(RelativeError(*r.seriesCapacitanceF, -1 / (w * z.imag())), 0.005);
      } else {
        ASSERT_TRUE(r.seriesInductanceH);
        EXPECT_FALSE(r.seriesCapacitanceF);
        EXPECT_LE(RelativeError(*r.seriesInductanceH, z.imag() / w), 0.005);
      }
      ASSERT_TRUE(r.qualityFactor && r.dissipationFactor);
      EXPECT_NEAR(*r.dissipationFactor * *r.qualityFactor, 1, 1e-12);
      if (z.real() >= std::abs(z) / 10) {
        EXPECT_LE(RelativeError(*r.qualityFactor, std::abs(z.imag()) / z.real()), 0.005);
      }
    }
  }
}

TEST(ImpedanceReadings, ParallelEquivalentOnRequest) {
  for (const Network& network : {kRc, kRl}) {
    SCOPED_TRACE(network.name);
    const double hz = 300, w = 2 * kPi * hz;
    const Complex y = 1.0 / Impedance(network, hz);
    const ParallelEquivalent parallel = ParallelOf(Read(NetworkBlock(network, hz), hz));
    ASSERT_TRUE(parallel.resistanceOhm);
    EXPECT_LE(RelativeError(*parallel.resistanceOhm, 1 / y.real()), 0.005);
    if (y.imag() > 0) {
      ASSERT_TRUE(parallel.capacitanceF && !parallel.inductanceH);
      EXPECT_LE(RelativeError(*parallel.capacitanceF, y.imag() / w), 0.005);
    } else {
      ASSERT_TRUE(parallel.inductanceH && !parallel.capacitanceF);
      EXPECT_LE(RelativeError(*parallel.inductanceH, -1 / (w * y.imag())), 0.005);
    }
  }
}

// The ratio of the channels' whole RMS takes the source's harmonics for the tone's: through the
// capacitor the current's third harmonic is stronger than the voltage's, and the ratio misses
// |Z| at the fundamental by more than the bound.
TEST(ImpedanceReadings, HarmonicsOfTheSourceDoNotMoveTheImpedanceAsTheRmsRatioDoes) {
  const double hz = 100;
  const auto block = NetworkBlock(kRc, hz, {0, std::polar(0.1, 0.3)});
  const double truth = std::abs(Impedance(kRc, hz));

  double squares[2] = {}, sums[2] = {};
  for (std::size_t i = 0; i < block.size(); ++i) {
    sums[i % 2] += block[i];
    squares[i % 2] += static_cast<double>(block[i]) * block[i];
  }
  const double frames = static_cast<double>(block.size() / 2);
  const auto rms = [&](int ch) {
    return std::sqrt(squares[ch] / frames - sums[ch] * sums[ch] / frames / frames);
  };
  const double rmsRatio = rms(0) * kMillivoltsPerUnit / (rms(1) * kMilliampsPerUnit);
  EXPECT_GT(RelativeError(rmsRatio, truth), 0.002) << rmsRatio;

  const LiveReadings r = Read(block, hz);
  ASSERT_TRUE(r.impedanceOhm);
  EXPECT_LE(RelativeError(*r.impedanceOhm, truth), 0.002);
  EXPECT_NEAR(*r.phaseDeg, Degrees(std::arg(Impedance(kRc, hz))), 0.1);
}

// As a sweep's point: nothing is divided by less than 2 units RMS of current, and nothing is
// ever not a number.
TEST(ImpedanceReadings, NoneBelowTwoUnitsOfCurrent) {
  struct Case {
    double currentUnits;  // RMS
    bool hasImpedance;
  };
  for (const Case c : {Case{0, false}, Case{1.5, false}, Case{3, true}}) {
    SCOPED_TRACE(c.currentUnits);
    const auto block = ToneBlock({{500, VoltageUnits(kVolts)}},
                                 {{500, Complex(0, c.currentUnits * std::numbers::sqrt2)}});
    const LiveReadings r = Read(block, 500);
    EXPECT_EQ(r.impedanceOhm.has_value(), c.hasImpedance);
    EXPECT_EQ(r.phaseDeg.has_value(), c.hasImpedance);
    EXPECT_EQ(r.seriesCapacitanceF.has_value(), c.hasImpedance);  // the current leads
    EXPECT_TRUE(std::isfinite(r.current.rms) && std::isfinite(r.current.phaseDeg));
    EXPECT_EQ(r.current.distortionPercent.has_value(), c.hasImpedance);
    EXPECT_TRUE(r.voltage.distortionPercent);
    if (!c.hasImpedance) {
      EXPECT_FALSE(ParallelOf(r).resistanceOhm);
    }
  }
  const LiveReadings silent = Read(std::vector<std::int16_t>(2 * kModelBlockFrames, 0), 500);
  EXPECT_FALSE(silent.impedanceOhm || silent.frequencyHz || silent.voltage.distortionPercent);
  EXPECT_EQ(silent.voltage.rms, 0);
}

TEST(ImpedanceReadings, MetersFactorsApplyAsToTheMeters) {
  const auto block = NetworkBlock(kRc, 300);
  const LiveReadings plain = Read(block, 300);
  const LiveReadings scaled = Read(block, 300, {.voltmeter = 1.25, .ammeter = 0.8});
  EXPECT_DOUBLE_EQ(scaled.voltage.rms, plain.voltage.rms * 1.25);
  EXPECT_DOUBLE_EQ(scaled.current.rms, plain.current.rms * 0.8);
  EXPECT_NEAR(*scaled.impedanceOhm, *plain.impedanceOhm * 1.5625, 1e-9);
  EXPECT_NEAR(*scaled.seriesCapacitanceF, *plain.seriesCapacitanceF / 1.5625, 1e-15);
  EXPECT_NEAR(*scaled.phaseDeg, *plain.phaseDeg, 1e-9);
  EXPECT_NEAR(*scaled.qualityFactor, *plain.qualityFactor, 1e-9);
}

// ------------------------------------------------------------------------- the counter

// Within 0.005 % of the tone from 20 Hz to 10 kHz, at whole and broken numbers of periods per
// block, whether the generator plays near the tone, far from it, or the tone is distorted.
TEST(Counter, ReadsTheTonesFrequencyNotTheGenerators) {
  struct Case {
    double toneHz, generatorHz, volts;
    bool distorted;
  };
  const Case cases[] = {
      {20, 20, 1.9, false},        {20.37, 20, 1.9, false},    {20.37, 20, 1.9, true},
      {31.7, 32, 0.02, false},     {55.55, 56, 1.9, true},     {99.9, 100, 1.9, false},
      {123.45, 123, 0.05, false},  {440.2, 440, 1.9, true},    {997.3, 997, 1.9, false},
      {1000, 1000, 1.9, false},    {1000.3, 1000, 1.9, false}, {2345.6, 2346, 0.02, false},
      {5000.1, 5001, 1.9, true},   {7777.7, 7776, 1.9, false}, {9999.3, 9998, 1.9, false},
      {10000, 10000, 0.05, false}, {400, 500, 1.9, false},     {1234.5, 999, 1.9, true},
      {25, 900, 1.9, false},       {8000, 20, 1.9, false},     {21.1, 35, 0.05, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toneHz << " Hz, generator at " << c.generatorHz);
    std::vector<Tone> voltage = {{c.toneHz, VoltageUnits(std::polar(c.volts, 1.0))}};
    if (c.distorted) {
      voltage.push_back({2 * c.toneHz, voltage[0].peakUnits * std::polar(0.01, 0.5)});
      voltage.push_back({3 * c.toneHz, voltage[0].peakUnits * std::polar(0.003, 2.0)});
    }
    const auto block =
        ToneBlock(voltage, {{c.toneHz, CurrentUnits(c.volts * 10)}}, kNoiseMinus90DbfsUnits);
    const LiveReadings r = Read(block, c.generatorHz);
    ASSERT_TRUE(r.frequencyHz);
    EXPECT_LE(RelativeError(*r.frequencyHz, c.toneHz), 5e-5) << *r.frequencyHz;
    if (c.toneHz != c.generatorHz) {
      EXPECT_GT(RelativeError(c.generatorHz, c.toneHz), 5e-5);  // the generator's number misses
    }
  }
}

TEST(Counter, NothingToCountInNoiseOrInTonesOfOneStrength) {
  const LiveReadings noise = Read(ToneBlock({}, {}, 30), 1000);
  EXPECT_FALSE(noise.frequencyHz);
  const auto threeTones =
      ToneBlock({{300, VoltageUnits(0.6)}, {700, VoltageUnits(0.6)}, {1100, VoltageUnits(0.6)}}, {},
                kNoiseMinus90DbfsUnits);
  EXPECT_FALSE(Read(threeTones, 500).frequencyHz);
  // 8 Hz: a block holds less than one and a half periods.
  EXPECT_FALSE(Read(ToneBlock({{8, VoltageUnits(1.9)}}, {}), 20).frequencyHz);
}

// ------------------------------------------------------------------------- the distortion

// Harmonics 2 at 1 % and 3 at 0.3 % read 1.044 % within 0.02 points; without them below 0.01 %,
// where the channel's noise (-90 dBFS), which the RMS of all but the fundamental would count,
// is 0.02 % of it.
TEST(Distortion, ReadsTheHarmonicsAndNotTheNoise) {
  const Network resistor{"r", 10, 0, 0};  // 190 mA: 4,300 units RMS of current, 5,800 of voltage
  for (const double hz : {20.0, 21.3, 100.0, 123.4, 997.0, 1000.0, 3333.3, 7000.0}) {
    SCOPED_TRACE(hz);
    const auto distorted =
        NetworkBlock(resistor, hz, {std::polar(0.01, 0.7), std::polar(0.003, -1.2)});
    const LiveReadings r = Read(distorted, hz);
    ASSERT_TRUE(r.voltage.distortionPercent && r.current.distortionPercent);
    EXPECT_NEAR(*r.voltage.distortionPercent, 1.044, 0.02);
    EXPECT_NEAR(*r.current.distortionPercent, 1.044, 0.02);

    const auto clean = NetworkBlock(resistor, hz);
    const LiveReadings c = Read(clean, hz);
    ASSERT_TRUE(c.voltage.distortionPercent && c.current.distortionPercent);
    EXPECT_LT(*c.voltage.distortionPercent, 0.01);
    EXPECT_LT(*c.current.distortionPercent, 0.01);

    // What the noise alone adds to all but the fundamental: the block less the same tones
    // without noise.
    const auto noiseless = ToneBlock({{hz, VoltageUnits(kVolts)}}, {});
    double square = 0;
    for (std::size_t i = 0; i < clean.size(); i += 2)
      square += std::pow(static_cast<double>(clean[i] - noiseless[i]), 2);
    const double noiseRms = std::sqrt(square / static_cast<double>(clean.size() / 2));
    const double allButFundamental = 100 * noiseRms / (c.voltage.rms * 1000 / kMillivoltsPerUnit);
    EXPECT_GT(allButFundamental, 0.01);
  }
}

TEST(Distortion, OnlyHarmonicsBelowTheNyquistLimitAndNoneAboveIt) {
  // At 9 kHz only the second harmonic (18 kHz) lies below 22,050 Hz; a tone at 17.1 kHz, where
  // an unfiltered third harmonic would fold to, is no harmonic and does not count.
  const auto block = ToneBlock(
      {{9000, VoltageUnits(1.9)}, {18000, VoltageUnits(0.019)}, {17100, VoltageUnits(0.1)}}, {});
  const LiveReadings r = Read(block, 9000);
  ASSERT_TRUE(r.voltage.distortionPercent);
  EXPECT_NEAR(*r.voltage.distortionPercent, 1.0, 0.02);
  const LiveReadings high = Read(ToneBlock({{12000, VoltageUnits(1.9)}}, {}), 12000);
  EXPECT_TRUE(high.frequencyHz);
  EXPECT_FALSE(high.voltage.distortionPercent);
}

}  // namespace
