// Harmonics the virtual card adds to the tone it plays, as a converter or an amplifier that
// distorts would, so that a distortion reading can be proved: "2:1,3:0.3" (TK7BENCH_SIM_DISTORTION)
// adds the second harmonic at 1 % of the tone's amplitude and the third at 0.3 %.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace winmm {

struct Harmonic {
  int number = 0;      // 2 .. kHighestHarmonicAdded
  double percent = 0;  // of the fundamental's amplitude, 0 .. 100
};

inline constexpr int kHighestHarmonicAdded = 100;

// Nothing when the text is not a comma-separated list of NUMBER:PERCENT with each number once;
// an empty text adds nothing.
std::optional<std::vector<Harmonic>> ParseDistortion(const std::string& text);

// Adds the harmonics to a played signal as it is played, chunk after chunk. The tone is followed
// in the signal itself: a sampled sine x[n] = A cos(w n + p) has x[n-1] + x[n+1] = 2 cos(w) x[n],
// so its frequency comes from the last few thousand samples by least squares, and then its
// amplitude and phase at every sample from the two before it,
//   A e^(j(w (n-1) + p)) = x[n-1] + j (x[n-2] - x[n]) / (2 sin w),
// turned on by w. Harmonic k is A cos(k (w n + p)) times its share; those at or above 45 % of the
// rate are left out, as they would fold back. A change of tone brings its harmonics along within
// the samples the frequency is taken from (a tenth of a second at 22,050 frames per second).
class Distortion {
 public:
  explicit Distortion(std::vector<Harmonic> harmonics = {});
  void Apply(std::span<float> samples);

 private:
  std::vector<Harmonic> harmonics_;
  std::vector<float> clean_;  // the latest samples as they were before the harmonics, in order
};

}  // namespace winmm
