#include "measure/FrequencyCounter.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// A correction below this share of the frequency ends the count.
constexpr double kSettled = 1e-6;
constexpr int kMostCorrections = 4;  // fits, the first included
// The crossings' hysteresis, as a part of the channel's RMS: a sine's peak is 1.4 times it.
constexpr double kHysteresis = 0.5;

// The estimate corrected by the turn of the channel's tone from one half of the block to the
// other.
double Corrected(const BlockFundamental& block, int channel) {
  const ChannelTone& tone = block.channel[channel];
  const double turn = std::arg(tone.secondHalf * std::conj(tone.firstHalf));
  const double frames = block.secondHalf.Centre() - block.firstHalf.Centre();
  return block.frequencyHz + turn / frames * kInputFrameRate / (2 * kPi);
}

// The generator's frequency will do for a first estimate: the tone there holds most of the
// channel, and turns by less than a quarter period from one half to the other.
bool NearTheTone(const ChannelTone& tone) {
  return std::norm(tone.whole) >= kToneShare * tone.power &&
         std::abs(std::arg(tone.secondHalf * std::conj(tone.firstHalf))) < kPi / 2;
}

// The frequency from the rising crossings of the channel's mean: a crossing counts once the
// channel has been below mean - h and then reaches mean + h, at the time interpolated between the
// two samples around the mean. A straight line through the crossings' times by least squares.
template <class Sample>
std::optional<double> CrossingFrequency(std::span<const Sample> samples, int channel, double mean,
                                        double rms) {
  const double h = kHysteresis * rms;
  const auto value = [&](long n) { return static_cast<double>(samples[2 * n + channel]) - mean; };
  const long frames = static_cast<long>(samples.size() / 2);
  bool armed = false;
  long lastBelow = 0;
  double count = 0, sumK = 0, sumT = 0, sumKK = 0, sumKT = 0;
  for (long n = 0; n < frames; ++n) {
    const double v = value(n);
    if (v < 0) {
      lastBelow = n;
      armed = armed || v < -h;
    } else if (armed && v >= h) {
      const double below = value(lastBelow), above = value(lastBelow + 1);
      const double t = static_cast<double>(lastBelow) + below / (below - above);
      sumK += count;
      sumT += t;
      sumKK += count * count;
      sumKT += count * t;
      count += 1;
      armed = false;
    }
  }
  if (count < 2) return std::nullopt;
  const double period = (count * sumKT - sumK * sumT) / (count * sumKK - sumK * sumK);
  return kInputFrameRate / period;
}

// The count, with the fit at the frequency it converged on (to within kSettled, or as near as a
// noisy tone lets it).
struct CountedTone {
  double hz;
  BlockFundamental fit;
};

template <class Sample>
std::optional<CountedTone> Count(std::span<const Sample> samples,
                                 const BlockFundamental& atGenerator) {
  const int channel = atGenerator.channel[1].power > atGenerator.channel[0].power ? 1 : 0;
  const ChannelTone& tone = atGenerator.channel[channel];
  if (tone.power < kToneFloorUnits * kToneFloorUnits) return std::nullopt;

  std::optional<BlockFundamental> fit = atGenerator;
  if (!NearTheTone(tone)) {
    const auto estimate = CrossingFrequency(samples, channel, tone.mean, std::sqrt(tone.power));
    if (!estimate) return std::nullopt;
    fit = FitFundamental(samples, *estimate);
    if (!fit) return std::nullopt;
  }
  double frequency = Corrected(*fit, channel);
  // A noisy tone's corrections do not settle: its last one is as good as the count gets.
  for (int pass = 1; pass < kMostCorrections; ++pass) {
    if (std::abs(frequency - fit->frequencyHz) <= kSettled * frequency) break;
    fit = FitFundamental(samples, frequency);
    if (!fit) return std::nullopt;
    frequency = Corrected(*fit, channel);
  }
  const ChannelTone& found = fit->channel[channel];
  if (!found.steady || std::norm(found.whole) < kToneShare * found.power) return std::nullopt;
  return CountedTone{frequency, *fit};
}

template <class Sample>
std::optional<HeardFundamental> Heard(std::span<const Sample> samples, double generatorHz) {
  const auto atGenerator = FitFundamental(samples, generatorHz);
  if (!atGenerator) return std::nullopt;
  const auto counted = Count(samples, *atGenerator);
  if (!counted) return HeardFundamental{*atGenerator, std::nullopt};
  const bool heard = std::abs(counted->hz / generatorHz - 1) <= kClockReach;
  return HeardFundamental{heard ? counted->fit : *atGenerator, counted->hz};
}

}  // namespace

std::optional<double> CountFrequency(std::span<const std::int16_t> interleavedStereo,
                                     const BlockFundamental& atGenerator) {
  const auto counted = Count(interleavedStereo, atGenerator);
  return counted ? std::optional(counted->hz) : std::nullopt;
}

std::optional<double> CountFrequency(std::span<const std::int32_t> interleavedStereo,
                                     const BlockFundamental& atGenerator) {
  const auto counted = Count(interleavedStereo, atGenerator);
  return counted ? std::optional(counted->hz) : std::nullopt;
}

std::optional<HeardFundamental> FitHeardFundamental(std::span<const std::int16_t> interleavedStereo,
                                                    double generatorHz) {
  return Heard(interleavedStereo, generatorHz);
}

std::optional<HeardFundamental> FitHeardFundamental(std::span<const std::int32_t> interleavedStereo,
                                                    double generatorHz) {
  return Heard(interleavedStereo, generatorHz);
}
