/*
 * Builds the live readings of one block. FitHeardFundamental fits both channels at the generator's
 * frequency as the input hears it. PointOf turns that fit into the point a sweep would record,
 * corrected by the response table where one is given, and Derive adds the series equivalent with Q
 * and D. The counted frequency then drives a separate harmonic fit for each channel's distortion;
 * without a count, distortion stays empty. ParallelOf works afterwards on the finished readings
 * only.
 */
#include "measure/LiveReadings.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "measure/Distortion.h"
#include "measure/FrequencyCounter.h"

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

double AngularFrequency(double hertz) {
  return 2 * std::numbers::pi * hertz;
}

ChannelReading Channel(const ChannelTone& tone, double unitsToReading) {
  // Magnitude scaled to V or mA. The phase, in degrees from std::arg, is taken against a cosine
  // peaking at the block's first frame; distortion is filled in later.
  return {std::abs(tone.whole) * unitsToReading, std::arg(tone.whole) * kDegreesPerRadian, {}};
}

// The series equivalent and the factors of the readings' R and X.
void Derive(LiveReadings& readings) {
  // PointOf sets the phase only after setting R and X, so a present phase makes the dereferences
  // below valid.
  if (!readings.phaseDeg) return;
  const double r = *readings.resistanceOhm, x = *readings.reactanceOhm;
  const double w = AngularFrequency(readings.generatorHz);
  // A negative X is capacitive, C = -1/(ωX): X = -1,000 Ω at 1 kHz (ω ≈ 6,283) gives about 159 nF.
  // An X of exactly 0 sets neither C nor L.
  if (x < 0) readings.seriesCapacitanceF = -1 / (w * x);
  if (x > 0) readings.seriesInductanceH = x / w;
  if (r > 0) readings.qualityFactor = std::abs(x) / r;
  // R = 0 with a nonzero X gives D = 0, while Q stays empty.
  if (r >= 0 && x != 0) readings.dissipationFactor = r / std::abs(x);
}

template <class Sample>
std::optional<LiveReadings> Read(std::span<const Sample> samples, double generatorHz,
                                 const PointCalibration& calibration,
                                 const ResponseTable* response) {
  const auto heard = FitHeardFundamental(samples, generatorHz);
  if (!heard) return std::nullopt;
  const BlockFundamental& block = heard->block;
  PointMeasurement point = PointOf(block, calibration);
  LiveReadings readings;
  readings.generatorHz = generatorHz;
  // Runs before the point's fields are copied below, so what the correction does reaches the
  // impedance readings. The channel readings come straight from the block and stay uncorrected.
  readings.responseCorrected = response && CorrectPoint(*response, generatorHz, point, calibration);
  readings.voltage = Channel(block.channel[0], kMillivoltsPerUnit / 1000 * calibration.voltmeter);
  readings.current = Channel(block.channel[1], kMilliampsPerUnit * calibration.ammeter);
  readings.impedanceOhm = point.impedanceOhm;
  readings.phaseDeg = point.phaseDeg;
  readings.resistanceOhm = point.resistanceOhm;
  readings.reactanceOhm = point.reactanceOhm;
  readings.steady = point.steady;
  Derive(readings);

  // Distortion uses the counted frequency, not the generator's. It stays empty without a count or
  // when FitHarmonics gives nothing.
  readings.frequencyHz = heard->countedHz;
  if (readings.frequencyHz) {
    if (const auto harmonics = FitHarmonics(samples, *readings.frequencyHz)) {
      readings.voltage.distortionPercent = DistortionPercent(*harmonics, 0);
      readings.current.distortionPercent = DistortionPercent(*harmonics, 1);
    }
  }
  return readings;
}

}  // namespace

std::optional<LiveReadings> ReadBlock(std::span<const std::int16_t> interleavedStereo,
                                      double generatorHz, const PointCalibration& calibration,
                                      const ResponseTable* response) {
  return Read(interleavedStereo, generatorHz, calibration, response);
}

std::optional<LiveReadings> ReadBlock(std::span<const std::int32_t> interleavedStereo,
                                      double generatorHz, const PointCalibration& calibration,
                                      const ResponseTable* response) {
  return Read(interleavedStereo, generatorHz, calibration, response);
}

ParallelEquivalent ParallelOf(const LiveReadings& readings) {
  ParallelEquivalent parallel;
  if (!readings.phaseDeg) return parallel;
  // Y = 1/(R + jX): R = 100 and X = -100 give Y = 0.005 + 0.005j, so Rp = 200 Ω and a capacitance,
  // since B > 0.
  const std::complex<double> y =
      1.0 / std::complex<double>(*readings.resistanceOhm, *readings.reactanceOhm);
  const double w = AngularFrequency(readings.generatorHz);
  // A purely reactive reading (G exactly 0) leaves Rp empty.
  if (y.real() != 0) parallel.resistanceOhm = 1 / y.real();
  if (y.imag() > 0) parallel.capacitanceF = y.imag() / w;
  if (y.imag() < 0) parallel.inductanceH = -1 / (w * y.imag());
  return parallel;
}
