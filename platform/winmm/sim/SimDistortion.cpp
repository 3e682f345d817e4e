/*
 * Parses a comma-separated list of NUMBER:PERCENT harmonics and adds them to a played signal chunk
 * by chunk. Distortion::Apply appends each chunk to clean_, estimates the tone's frequency from
 * clean_, and adds the harmonics to the caller's samples but never to clean_, so later estimates
 * still see the undistorted tone.
 */
#include "winmm/sim/SimDistortion.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string_view>

namespace winmm {
namespace {

// The samples the tone's frequency is taken from.
constexpr std::size_t kToneWindow = 2048;
// Harmonics from here up would fold back below half the rate.
constexpr double kHighestShareOfRate = 0.45;

// Rejects an item with no colon, a harmonic number that is not a whole number from 2 to
// kHighestHarmonicAdded, or a percent outside 0..100; NaN fails the negated range test. "3:0.3"
// becomes {3, 0.3}.
std::optional<Harmonic> ParseHarmonic(const std::string& item) {
  const auto colon = item.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string number = item.substr(0, colon), percent = item.substr(colon + 1);
  char* end = nullptr;
  const long k = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0' || k < 2 || k > kHighestHarmonicAdded) return std::nullopt;
  const double share = std::strtod(percent.c_str(), &end);
  if (percent.empty() || *end != '\0' || !(share >= 0 && share <= 100)) return std::nullopt;
  return Harmonic{static_cast<int>(k), share};
}

}  // namespace

// A trailing comma leaves an empty item with no colon, so "2:1," is refused; "2:1,2:3" is refused
// for naming harmonic 2 twice.
std::optional<std::vector<Harmonic>> ParseDistortion(const std::string& text) {
  std::vector<Harmonic> harmonics;
  if (text.empty()) return harmonics;
  std::string_view rest = text;
  while (true) {
    const auto comma = rest.find(',');
    const auto harmonic = ParseHarmonic(std::string(rest.substr(0, comma)));
    if (!harmonic) return std::nullopt;
    for (const Harmonic& earlier : harmonics) {
      if (earlier.number == harmonic->number) return std::nullopt;
    }
    harmonics.push_back(*harmonic);
    if (comma == std::string_view::npos) return harmonics;
    rest.remove_prefix(comma + 1);
  }
}

Distortion::Distortion(std::vector<Harmonic> harmonics) : harmonics_(std::move(harmonics)) {}

void Distortion::Apply(std::span<float> samples) {
  if (harmonics_.empty() || samples.empty()) return;
  clean_.insert(clean_.end(), samples.begin(), samples.end());
  // cos w by least squares over the samples kept.
  double across = 0, power = 0;
  for (std::size_t n = 1; n + 1 < clean_.size(); ++n) {
    across += double{clean_[n]} * (double{clean_[n - 1]} + double{clean_[n + 1]});
    power += double{clean_[n]} * clean_[n];
  }
  // Silence gives power 0 and so cosine 1, which the test below treats as no tone, so nothing is
  // added.
  const double cosine = power > 0 ? across / (2 * power) : 1;
  if (std::abs(cosine) < 1) {
    const double sine = std::sqrt(1 - cosine * cosine), w = std::acos(cosine);
    const std::complex<double> turn(cosine, sine);
    const std::size_t first = clean_.size() - samples.size();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const std::size_t n = first + i;
      // The first two samples ever seen lack the two predecessors the phase needs.
      if (n < 2) continue;
      const std::complex<double> before(clean_[n - 1], (clean_[n - 2] - clean_[n]) / (2 * sine));
      const std::complex<double> now = before * turn;
      const double amplitude = std::abs(now), phase = std::arg(now);
      double added = 0;
      for (const Harmonic& h : harmonics_) {
        // At 22,050 frames per second and a 1 kHz tone, the limit is 9,922.5 Hz, so harmonic 9 (9
        // kHz) is added and harmonic 10 is skipped.
        if (h.number * w >= kHighestShareOfRate * 2 * std::numbers::pi) continue;
        added += h.percent / 100 * amplitude * std::cos(h.number * phase);
      }
      samples[i] += static_cast<float>(added);
    }
  }
  // Trimming after use lets the next estimate cover up to kToneWindow earlier samples plus the
  // next chunk.
  if (clean_.size() > kToneWindow) {
    clean_.erase(clean_.begin(), clean_.end() - static_cast<std::ptrdiff_t>(kToneWindow));
  }
}

}  // namespace winmm
