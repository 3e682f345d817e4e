#include "measure/Fundamental.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "measure/LeastSquares.h"

namespace {

constexpr double kPi = std::numbers::pi;

// ------------------------------------------------------------------ the sums over a window

// The sums Σ x[n] e^(-j k ω n) of a window are taken, written n = first + m B + r, for every lane
// r (and channel) on its own over the chunks m, each sample multiplied by the chunk's phasor
// e^(-j k ω (first + m B)): the inner loop does the same few multiplications for every lane, which
// the compiler turns into vector instructions, and costs no sine per sample. The lanes' phasors
// e^(-j k ω r) are applied once at the end. A lane adds a few hundred terms, so single precision
// keeps its sums to about a millionth, and halves the work of double.
constexpr int kChunkFrames = 32;
constexpr int kLanes = 2 * kChunkFrames;  // interleaved: lane 2r is the voltage, 2r + 1 the current

template <int K>
using Phasors = std::array<Phasor, K>;

// One channel's sums over a window: tone[k - 1] = Σ x[n] e^(-j k ω n), n from the block's start.
template <int K>
struct ChannelSums {
  Phasors<K> tone{};
  double sum = 0;
  double square = 0;

  ChannelSums& operator+=(const ChannelSums& other) {
    for (int k = 0; k < K; ++k) tone[k] += other.tone[k];
    sum += other.sum;
    square += other.square;
    return *this;
  }
};

template <int K>
using StereoSums = std::array<ChannelSums<K>, 2>;

// The fundamental: every lane's sums of the tone, the samples and their squares, chunk by chunk.
struct ToneLanes {
  std::array<float, kLanes> re{}, im{}, sum{}, square{};

  template <class Sample>
  [[gnu::always_inline]] void Add(const Sample* x, int lanes, Phasor chunk) {
    const auto c = static_cast<float>(chunk.real());
    const auto s = static_cast<float>(chunk.imag());
    for (int l = 0; l < lanes; ++l) {
      const auto v = static_cast<float>(x[l]);
      re[l] += v * c;
      im[l] += v * s;
      sum[l] += v;
      square[l] += v * v;
    }
  }
};

// The chunks of a window, then the frames left over.
template <class Sample>
[[gnu::always_inline]] inline void AddToneChunks(ToneLanes& lanes, const Sample* x, long frames,
                                                 Phasor chunk, Phasor chunkStep) {
  const long chunks = frames / kChunkFrames;
  for (long m = 0; m < chunks; ++m, x += kLanes) {
    lanes.Add(x, kLanes, chunk);
    chunk *= chunkStep;
  }
  lanes.Add(x, static_cast<int>(2 * (frames - chunks * kChunkFrames)), chunk);
}

// The harmonics: their sums harmonic by harmonic, a group of lanes at a time, so that a group's
// sums stay in the processor's registers over all the chunks, where the sums of all harmonics and
// lanes at once would go to memory and back for every chunk. The samples are made floating point
// once for all harmonics. Written with the compiler's vectors of eight, which it keeps in
// registers once the loops over them unroll; they never cross a call (every function that takes
// one is inlined), so its note that their passing differs with and without the wide instructions
// is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
using Floats8 = float __attribute__((vector_size(32)));
constexpr int kGroupVectors = 4;  // 32 lanes: 8 sums in registers, with room to spare

// The window's samples as floats into `out` (whose last chunk the caller has cleared, so that
// the frames left over are padded with silence), and each lane's plain sum (exact: a lane adds a
// few hundred whole numbers below 2^15, far from a float's 2^24).
template <class Sample>
[[gnu::always_inline]] inline void AddFloats(const Sample* x, long frames, float* out,
                                             float* laneSums) {
  std::array<float, kLanes> sums{};
  const long chunks = frames / kChunkFrames;
  for (long m = 0; m < chunks; ++m, x += kLanes, out += kLanes) {
    for (int l = 0; l < kLanes; ++l) {
      const auto value = static_cast<float>(x[l]);
      out[l] = value;
      sums[l] += value;
    }
  }
  for (long l = 0; l < 2 * (frames - chunks * kChunkFrames); ++l) {
    out[l] = static_cast<float>(x[l]);
    sums[l] += out[l];
  }
  for (int l = 0; l < kLanes; ++l) laneSums[l] += sums[l];
}

// `cosines` and `sines` hold each harmonic's chunk phasors, `chunks` of them per harmonic.
[[gnu::always_inline]] inline void AddHarmonicChunks(const float* x, long chunks, int harmonics,
                                                     const float* cosines, const float* sines,
                                                     float* re, float* im) {
  constexpr int kGroup = 8 * kGroupVectors;
  for (int k = 0; k < harmonics; ++k) {
    const float* c = cosines + k * chunks;
    const float* s = sines + k * chunks;
    for (int group = 0; group < kLanes; group += kGroup) {
      Floats8 sumRe[kGroupVectors] = {}, sumIm[kGroupVectors] = {};
      for (long m = 0; m < chunks; ++m) {
        const float* v = x + m * kLanes + group;
#pragma GCC unroll 4
        for (int i = 0; i < kGroupVectors; ++i) {
          Floats8 value;
          std::memcpy(&value, v + 8 * i, sizeof value);
          sumRe[i] += value * c[m];
          sumIm[i] += value * s[m];
        }
      }
#pragma GCC unroll 4
      for (int i = 0; i < kGroupVectors; ++i) {
        for (int l = 0; l < 8; ++l) {
          re[k * kLanes + group + 8 * i + l] = sumRe[i][l];
          im[k * kLanes + group + 8 * i + l] = sumIm[i][l];
        }
      }
    }
  }
}

// On x86-64 the loops are built twice, for the vector instructions every such processor has and
// for the twice as wide ones (with fused multiply-add) of most made since 2013, and the
// processor's own is chosen when the program loads: a point then costs 3 us instead of 5.
// The choice is made by a resolver that runs before ThreadSanitizer's run time is up, which the
// sanitizer's instrumentation of it crashes; a thread-sanitized build keeps the one default.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define WIDE_VECTOR_CLONES [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define WIDE_VECTOR_CLONES
#endif

// One per kind of sample: a function made twice may not be a template.
WIDE_VECTOR_CLONES void SumToneChunks(ToneLanes& lanes, const std::int16_t* x, long frames,
                                      Phasor chunk, Phasor chunkStep) {
  AddToneChunks(lanes, x, frames, chunk, chunkStep);
}
WIDE_VECTOR_CLONES void SumToneChunks(ToneLanes& lanes, const std::int32_t* x, long frames,
                                      Phasor chunk, Phasor chunkStep) {
  AddToneChunks(lanes, x, frames, chunk, chunkStep);
}
WIDE_VECTOR_CLONES void ToFloats(const std::int16_t* x, long frames, float* out, float* laneSums) {
  AddFloats(x, frames, out, laneSums);
}
WIDE_VECTOR_CLONES void ToFloats(const std::int32_t* x, long frames, float* out, float* laneSums) {
  AddFloats(x, frames, out, laneSums);
}
WIDE_VECTOR_CLONES void SumHarmonicChunks(const float* x, long chunks, int harmonics,
                                          const float* cosines, const float* sines, float* re,
                                          float* im) {
  AddHarmonicChunks(x, chunks, harmonics, cosines, sines, re, im);
}

// a·b, without the checks for infinities that the library's product makes on every call.
Phasor Times(Phasor a, Phasor b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Each lane's sum of harmonic k + 1 turned by its lane's phasor e^(-j (k + 1) ω r) and added to
// its channel's.
template <int K>
void AddLanes(StereoSums<K>& sums, int k, const float* re, const float* im, double omega) {
  const Phasor laneStep = std::polar(1.0, -(k + 1) * omega);
  Phasor lane = 1;
  for (int r = 0; r < kChunkFrames; ++r, lane = Times(lane, laneStep))
    for (int ch = 0; ch < 2; ++ch)
      sums[ch].tone[k] += Times(Phasor(re[2 * r + ch], im[2 * r + ch]), lane);
}

template <class Sample>
StereoSums<1> SumTone(const Sample* interleaved, FrameWindow window, double omega) {
  ToneLanes lanes;
  SumToneChunks(lanes, interleaved + 2 * window.first, window.frames,
                std::polar(1.0, -omega * static_cast<double>(window.first)),
                std::polar(1.0, -omega * kChunkFrames));
  StereoSums<1> sums;
  AddLanes(sums, 0, lanes.re.data(), lanes.im.data(), omega);
  for (int l = 0; l < kLanes; ++l) {
    sums[l % 2].sum += lanes.sum[l];
    sums[l % 2].square += lanes.square[l];
  }
  return sums;
}

// Harmonics 1..harmonics, and the plain sums the fit's mean needs (not the squares).
template <class Sample>
StereoSums<kHighestHarmonic> SumHarmonics(const Sample* interleaved, FrameWindow window,
                                          double omega, int harmonics) {
  const long chunks = (window.frames + kChunkFrames - 1) / kChunkFrames;
  std::vector<float> samples(static_cast<std::size_t>(chunks * kLanes));
  std::array<float, kLanes> laneSums{};
  ToFloats(interleaved + 2 * window.first, window.frames, samples.data(), laneSums.data());

  std::vector<float> cosines(static_cast<std::size_t>(harmonics * chunks));
  std::vector<float> sines(cosines.size());
  for (int k = 0; k < harmonics; ++k) {
    const double w = (k + 1) * omega;
    Phasor chunk = std::polar(1.0, -w * static_cast<double>(window.first));
    const Phasor chunkStep = std::polar(1.0, -w * kChunkFrames);
    for (long m = 0; m < chunks; ++m, chunk = Times(chunk, chunkStep)) {
      cosines[k * chunks + m] = static_cast<float>(chunk.real());
      sines[k * chunks + m] = static_cast<float>(chunk.imag());
    }
  }
  std::array<float, kHighestHarmonic * kLanes> re{}, im{};
  SumHarmonicChunks(samples.data(), chunks, harmonics, cosines.data(), sines.data(), re.data(),
                    im.data());

  StereoSums<kHighestHarmonic> sums;
  for (int k = 0; k < harmonics; ++k) AddLanes(sums, k, &re[k * kLanes], &im[k * kLanes], omega);
  for (int l = 0; l < kLanes; ++l) sums[l % 2].sum += laneSums[l];
  return sums;
}

// ------------------------------------------------------------------ the least-squares fit

// Σ e^(j m ω n) over the window's frames, for m from -highest to highest.
class WindowExponentials {
 public:
  WindowExponentials(FrameWindow window, double omega, int highest) {
    const double frames = static_cast<double>(window.frames);
    for (int m = 0; m <= highest; ++m) {
      // The same for whole n, and keeps sin(θ/2) away from 0 but where θ is.
      const double theta = std::remainder(m * omega, 2 * kPi);
      const double half = std::sin(theta / 2);
      const double ratio = std::abs(half) < 1e-12 ? frames : std::sin(theta * frames / 2) / half;
      e_[m] = std::polar(ratio, theta * window.Centre());
    }
  }
  Phasor operator()(int m) const { return m >= 0 ? e_[m] : std::conj(e_[-m]); }

 private:
  std::array<Phasor, kHighestHarmonic + 2> e_;
};

// The mean and the tone fitted by least squares over a window to a channel's sums there, Σ x and
// S = Σ x e^(-jωn): the columns 1, cos ωn and sin ωn, whose sums of products follow from
// cos a cos b = (cos(a-b) + cos(a+b)) / 2 and its kin. The tone's RMS phasor: a cos + b sin =
// Re((a - jb) e^(jωn)), a peak of a - jb.
struct ToneFit {
  double mean;
  Phasor tone;
};

ToneFit FitTone(double sum, Phasor s, const WindowExponentials& e) {
  const double frames = e(0).real();
  const Phasor e1 = e(1), e2 = e(2);
  const std::array<std::array<double, 3>, 3> g = {{
      {frames, e1.real(), e1.imag()},
      {e1.real(), (frames + e2.real()) / 2, e2.imag() / 2},
      {e1.imag(), e2.imag() / 2, (frames - e2.real()) / 2},
  }};
  const auto [mean, a, b] = SolveThree(g, {sum, s.real(), -s.imag()});
  return {mean, Phasor(a, -b) / std::numbers::sqrt2};
}

// ------------------------------------------------------------------ the block's fundamental

// The whole periods of the frequency that fit in the block, and the frame that splits them into
// two halves at a period boundary.
struct PeriodWindows {
  FrameWindow whole, firstHalf, secondHalf;
  double omega;
};

std::optional<PeriodWindows> WholePeriods(long frames, double frequencyHz) {
  if (!(frequencyHz > 0) || frequencyHz >= kInputFrameRate / 2) return std::nullopt;
  const double period = kInputFrameRate / frequencyHz;
  const long periods = static_cast<long>(std::floor(static_cast<double>(frames) / period));
  if (periods < 2) return std::nullopt;
  const long split = std::lround(static_cast<double>(periods / 2) * period);
  const long length = std::min(frames, std::lround(static_cast<double>(periods) * period));
  return PeriodWindows{
      {0, length}, {0, split}, {split, length - split}, 2 * kPi * frequencyHz / kInputFrameRate};
}

// How far the halves' phasors of a steady tone may differ as a part of the tone (5 % is 3
// degrees) beyond what the rest of the signal explains.
constexpr double kHalvesTolerance = 0.05;
constexpr double kNoiseAllowance = 4;  // standard deviations of the halves' difference

bool Steady(const ChannelTone& tone, const PeriodWindows& windows) {
  if (tone.power < kToneFloorUnits * kToneFloorUnits) return true;  // nothing to judge it by
  const double level = std::abs(tone.whole);
  const double tonePower = level * level;
  // White noise of RMS sigma moves each component of a half's phasor by sigma / sqrt(frames).
  const double sigma = std::sqrt(std::max(0.0, tone.power - tonePower));
  const double allowed = kHalvesTolerance * level +
                         kNoiseAllowance * sigma *
                             std::sqrt(1.0 / static_cast<double>(windows.firstHalf.frames) +
                                       1.0 / static_cast<double>(windows.secondHalf.frames));
  return tonePower >= kToneShare * tone.power &&
         std::abs(tone.firstHalf - tone.secondHalf) <= allowed;
}

template <class Sample>
std::optional<BlockFundamental> Fundamental(std::span<const Sample> samples, double frequencyHz) {
  const auto windows = WholePeriods(static_cast<long>(samples.size() / 2), frequencyHz);
  if (!windows) return std::nullopt;
  const double omega = windows->omega;
  const StereoSums<1> first = SumTone(samples.data(), windows->firstHalf, omega);
  const StereoSums<1> second = SumTone(samples.data(), windows->secondHalf, omega);
  StereoSums<1> whole = first;
  for (int ch = 0; ch < 2; ++ch) whole[ch] += second[ch];
  const WindowExponentials firstE(windows->firstHalf, omega, 2);
  const WindowExponentials secondE(windows->secondHalf, omega, 2);
  const WindowExponentials wholeE(windows->whole, omega, 2);

  BlockFundamental block{frequencyHz, windows->whole, windows->firstHalf, windows->secondHalf, {}};
  const double frames = static_cast<double>(windows->whole.frames);
  for (int ch = 0; ch < 2; ++ch) {
    ChannelTone& tone = block.channel[ch];
    const ToneFit fit = FitTone(whole[ch].sum, whole[ch].tone[0], wholeE);
    tone.whole = fit.tone;
    tone.mean = fit.mean;
    tone.firstHalf = FitTone(first[ch].sum, first[ch].tone[0], firstE).tone;
    tone.secondHalf = FitTone(second[ch].sum, second[ch].tone[0], secondE).tone;
    const double mean = whole[ch].sum / frames;
    tone.power = whole[ch].square / frames - mean * mean;
    tone.steady = Steady(tone, *windows);
  }
  return block;
}

template <class Sample>
std::optional<BlockHarmonics> Harmonics(std::span<const Sample> samples, double frequencyHz) {
  if (!(frequencyHz > 0) || frequencyHz >= kInputFrameRate / 2) return std::nullopt;
  const double period = kInputFrameRate / frequencyHz;
  const long span = std::min(static_cast<long>(samples.size() / 2),
                             std::max(kHarmonicFrames, static_cast<long>(std::ceil(2 * period))));
  const auto windows = WholePeriods(span, frequencyHz);
  if (!windows) return std::nullopt;
  const FrameWindow whole = windows->whole;
  const double limitHz = kInputFrameRate / 2 - kInputFrameRate / static_cast<double>(whole.frames);
  int count = 1;
  while (count < kHighestHarmonic && (count + 1) * frequencyHz <= limitHz) ++count;

  const StereoSums<kHighestHarmonic> sums =
      SumHarmonics(samples.data(), whole, windows->omega, count);
  const WindowExponentials e(whole, windows->omega, count + 1);

  // Harmonic k's sum less what the mean m and the tone P put there:
  // Σ (m + (√2/2)(P e^(jωn) + P* e^(-jωn))) e^(-jkωn) = m E(-k) + (√2/2)(P E(1-k) + P* E(-1-k)).
  BlockHarmonics harmonics{frequencyHz, whole, count, {}};
  const double frames = static_cast<double>(whole.frames);
  for (int ch = 0; ch < 2; ++ch) {
    const ToneFit fit = FitTone(sums[ch].sum, sums[ch].tone[0], e);
    const Phasor peak = fit.tone * std::numbers::sqrt2;
    harmonics.tone[ch][0] = fit.tone;
    for (int k = 2; k <= count; ++k) {
      const Phasor left = fit.mean * e(-k) + (peak * e(1 - k) + std::conj(peak) * e(-1 - k)) / 2.0;
      harmonics.tone[ch][k - 1] = (sums[ch].tone[k - 1] - left) * (std::numbers::sqrt2 / frames);
    }
  }
  return harmonics;
}

}  // namespace

std::optional<BlockFundamental> FitFundamental(std::span<const std::int16_t> interleavedStereo,
                                               double frequencyHz) {
  return Fundamental(interleavedStereo, frequencyHz);
}

std::optional<BlockFundamental> FitFundamental(std::span<const std::int32_t> interleavedStereo,
                                               double frequencyHz) {
  return Fundamental(interleavedStereo, frequencyHz);
}

std::optional<BlockHarmonics> FitHarmonics(std::span<const std::int16_t> interleavedStereo,
                                           double frequencyHz) {
  return Harmonics(interleavedStereo, frequencyHz);
}

std::optional<BlockHarmonics> FitHarmonics(std::span<const std::int32_t> interleavedStereo,
                                           double frequencyHz) {
  return Harmonics(interleavedStereo, frequencyHz);
}
