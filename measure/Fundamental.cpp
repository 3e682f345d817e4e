#include "measure/Fundamental.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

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

// K harmonics, the plain sum and the sum of squares, for every lane.
template <int K>
struct LaneSums {
  std::array<std::array<float, kLanes>, K> re{}, im{};
  std::array<float, kLanes> sum{}, square{};

  [[gnu::always_inline]] void Add(const std::array<float, kLanes>& v, const Phasors<K>& chunk) {
    for (int l = 0; l < kLanes; ++l) {
      sum[l] += v[l];
      square[l] += v[l] * v[l];
    }
    for (int k = 0; k < K; ++k) {
      const auto c = static_cast<float>(chunk[k].real());
      const auto s = static_cast<float>(chunk[k].imag());
      for (int l = 0; l < kLanes; ++l) {
        re[k][l] += v[l] * c;
        im[k][l] += v[l] * s;
      }
    }
  }
};

// The chunks of a window, then the frames left over (the lanes beyond them read silence).
template <int K, class Sample>
[[gnu::always_inline]] inline void AddChunks(LaneSums<K>& lanes, const Sample* x, long frames,
                                             std::type_identity_t<Phasors<K>> chunk,
                                             const std::type_identity_t<Phasors<K>>& chunkStep) {
  const long chunks = frames / kChunkFrames;
  std::array<float, kLanes> v;
  for (long m = 0; m < chunks; ++m, x += kLanes) {
    for (int l = 0; l < kLanes; ++l) v[l] = static_cast<float>(x[l]);
    lanes.Add(v, chunk);
    for (int k = 0; k < K; ++k) chunk[k] *= chunkStep[k];
  }
  const long rest = 2 * (frames - chunks * kChunkFrames);
  v.fill(0);
  for (long l = 0; l < rest; ++l) v[l] = static_cast<float>(x[l]);
  lanes.Add(v, chunk);
}

// On x86-64 the loop is built twice, for the vector instructions every such processor has and
// for the twice as wide ones of most made since 2013, and the processor's own is chosen when the
// program loads: a point then costs 3 us instead of 5.
// The choice is made by a resolver that runs before ThreadSanitizer's run time is up, which the
// sanitizer's instrumentation of it crashes; a thread-sanitized build keeps the one default.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define WIDE_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define WIDE_VECTOR_CLONES
#endif

// One per kind of sample and number of harmonics: a function made twice may not be a template.
WIDE_VECTOR_CLONES void SumChunks(LaneSums<1>& lanes, const std::int16_t* x, long frames,
                                  const Phasors<1>& chunk, const Phasors<1>& chunkStep) {
  AddChunks(lanes, x, frames, chunk, chunkStep);
}
WIDE_VECTOR_CLONES void SumChunks(LaneSums<1>& lanes, const std::int32_t* x, long frames,
                                  const Phasors<1>& chunk, const Phasors<1>& chunkStep) {
  AddChunks(lanes, x, frames, chunk, chunkStep);
}
WIDE_VECTOR_CLONES void SumChunks(LaneSums<kHighestHarmonic>& lanes, const std::int16_t* x,
                                  long frames, const Phasors<kHighestHarmonic>& chunk,
                                  const Phasors<kHighestHarmonic>& chunkStep) {
  AddChunks(lanes, x, frames, chunk, chunkStep);
}
WIDE_VECTOR_CLONES void SumChunks(LaneSums<kHighestHarmonic>& lanes, const std::int32_t* x,
                                  long frames, const Phasors<kHighestHarmonic>& chunk,
                                  const Phasors<kHighestHarmonic>& chunkStep) {
  AddChunks(lanes, x, frames, chunk, chunkStep);
}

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

template <int K, class Sample>
StereoSums<K> SumWindow(const Sample* interleaved, FrameWindow window, double omega) {
  Phasors<K> chunk, chunkStep, laneStep;
  for (int k = 0; k < K; ++k) {
    const double w = (k + 1) * omega;
    chunk[k] = std::polar(1.0, -w * static_cast<double>(window.first));
    chunkStep[k] = std::polar(1.0, -w * kChunkFrames);
    laneStep[k] = std::polar(1.0, -w);
  }
  LaneSums<K> lanes;
  SumChunks(lanes, interleaved + 2 * window.first, window.frames, chunk, chunkStep);

  StereoSums<K> sums;
  for (int k = 0; k < K; ++k) {
    Phasor lane = 1;
    for (int r = 0; r < kChunkFrames; ++r, lane *= laneStep[k])
      for (int ch = 0; ch < 2; ++ch)
        sums[ch].tone[k] += Phasor(lanes.re[k][2 * r + ch], lanes.im[k][2 * r + ch]) * lane;
  }
  for (int l = 0; l < kLanes; ++l) {
    sums[l % 2].sum += lanes.sum[l];
    sums[l % 2].square += lanes.square[l];
  }
  return sums;
}

// ------------------------------------------------------------------ the least-squares fit

// Σ e^(j θ n) over the window's frames.
Phasor ExponentialSum(FrameWindow window, double theta) {
  theta = std::remainder(theta, 2 * kPi);  // the same for whole n, and keeps sin(θ/2) from 0
  const double frames = static_cast<double>(window.frames);
  const double half = std::sin(theta / 2);
  const double ratio = std::abs(half) < 1e-12 ? frames : std::sin(theta * frames / 2) / half;
  return std::polar(ratio, theta * window.Centre());
}

constexpr int kMaxColumns = 2 * kHighestHarmonic + 1;

// The columns of the fit: the mean (a cosine of harmonic 0), then the cosine and the sine of
// each harmonic.
struct Column {
  int harmonic;
  bool sine;
};
constexpr Column ColumnOf(int index) {
  return {(index + 1) / 2, index > 0 && index % 2 == 0};
}

// Solves G c = b for the symmetric positive definite G (n × n, row major) by Cholesky's method,
// for each of the two right-hand sides in place. The columns of a fit over whole periods are
// nearly orthogonal, so no pivot comes near zero; a pivot that did would give that column 0.
void SolveBoth(std::array<double, kMaxColumns * kMaxColumns>& g, int n,
               std::array<std::array<double, kMaxColumns>, 2>& b) {
  for (int j = 0; j < n; ++j) {
    double d = g[j * n + j];
    for (int k = 0; k < j; ++k) d -= g[j * n + k] * g[j * n + k];
    d = d > 0 ? std::sqrt(d) : 0;
    g[j * n + j] = d;
    for (int i = j + 1; i < n; ++i) {
      double s = g[i * n + j];
      for (int k = 0; k < j; ++k) s -= g[i * n + k] * g[j * n + k];
      g[i * n + j] = d > 0 ? s / d : 0;
    }
  }
  for (auto& rhs : b) {
    for (int i = 0; i < n; ++i) {
      double s = rhs[i];
      for (int k = 0; k < i; ++k) s -= g[i * n + k] * rhs[k];
      rhs[i] = g[i * n + i] > 0 ? s / g[i * n + i] : 0;
    }
    for (int i = n - 1; i >= 0; --i) {
      double s = rhs[i];
      for (int k = i + 1; k < n; ++k) s -= g[k * n + i] * rhs[k];
      rhs[i] = g[i * n + i] > 0 ? s / g[i * n + i] : 0;
    }
  }
}

template <int K>
struct StereoFit {
  std::array<Phasors<K>, 2> tone{};  // RMS phasors
  std::array<double, 2> mean{};
};

// The mean and harmonics 1..count fitted to both channels from their sums over the window.
template <int K>
StereoFit<K> FitSums(const StereoSums<K>& sums, FrameWindow window, double omega, int count) {
  const int n = 2 * count + 1;
  std::array<Phasor, 2 * K + 1> e;
  for (int m = 0; m <= 2 * count; ++m) e[m] = ExponentialSum(window, m * omega);
  const auto E = [&e](int m) { return m >= 0 ? e[m] : std::conj(e[-m]); };

  // cos a cos b = (cos(a-b) + cos(a+b)) / 2, sin a sin b = (cos(a-b) - cos(a+b)) / 2,
  // cos a sin b = (sin(b+a) + sin(b-a)) / 2, each summed over the window.
  std::array<double, kMaxColumns * kMaxColumns> g{};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Column p = ColumnOf(i), q = ColumnOf(j);
      const int a = p.harmonic, b = q.harmonic;
      double value;
      if (!p.sine && !q.sine)
        value = (E(a - b).real() + E(a + b).real()) / 2;
      else if (p.sine && q.sine)
        value = (E(a - b).real() - E(a + b).real()) / 2;
      else if (q.sine)
        value = (E(b + a).imag() + E(b - a).imag()) / 2;
      else
        value = (E(a + b).imag() + E(a - b).imag()) / 2;
      g[i * n + j] = value;
    }
  }
  // Σ x cos(kωn) = Re S_k and Σ x sin(kωn) = -Im S_k, S_k = Σ x e^(-jkωn).
  std::array<std::array<double, kMaxColumns>, 2> b{};
  for (int ch = 0; ch < 2; ++ch) {
    b[ch][0] = sums[ch].sum;
    for (int k = 1; k <= count; ++k) {
      b[ch][2 * k - 1] = sums[ch].tone[k - 1].real();
      b[ch][2 * k] = -sums[ch].tone[k - 1].imag();
    }
  }
  SolveBoth(g, n, b);

  // a cos + b sin = Re((a - jb) e^(jkωn)): the peak phasor a - jb, the RMS one divided by √2.
  StereoFit<K> fit;
  for (int ch = 0; ch < 2; ++ch) {
    fit.mean[ch] = b[ch][0];
    for (int k = 1; k <= count; ++k)
      fit.tone[ch][k - 1] = Phasor(b[ch][2 * k - 1], -b[ch][2 * k]) / std::numbers::sqrt2;
  }
  return fit;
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
  const StereoSums<1> first = SumWindow<1>(samples.data(), windows->firstHalf, omega);
  const StereoSums<1> second = SumWindow<1>(samples.data(), windows->secondHalf, omega);
  StereoSums<1> whole = first;
  for (int ch = 0; ch < 2; ++ch) whole[ch] += second[ch];
  const StereoFit<1> firstFit = FitSums(first, windows->firstHalf, omega, 1);
  const StereoFit<1> secondFit = FitSums(second, windows->secondHalf, omega, 1);
  const StereoFit<1> wholeFit = FitSums(whole, windows->whole, omega, 1);

  BlockFundamental block{frequencyHz, windows->whole, windows->firstHalf, windows->secondHalf, {}};
  const double frames = static_cast<double>(windows->whole.frames);
  for (int ch = 0; ch < 2; ++ch) {
    ChannelTone& tone = block.channel[ch];
    tone.whole = wholeFit.tone[ch][0];
    tone.firstHalf = firstFit.tone[ch][0];
    tone.secondHalf = secondFit.tone[ch][0];
    const double mean = whole[ch].sum / frames;
    tone.mean = wholeFit.mean[ch];
    tone.power = whole[ch].square / frames - mean * mean;
    tone.steady = Steady(tone, *windows);
  }
  return block;
}

template <class Sample>
std::optional<BlockHarmonics> Harmonics(std::span<const Sample> samples, double frequencyHz) {
  const auto windows = WholePeriods(static_cast<long>(samples.size() / 2), frequencyHz);
  if (!windows) return std::nullopt;
  const FrameWindow whole = windows->whole;
  const double limitHz = kInputFrameRate / 2 - kInputFrameRate / static_cast<double>(whole.frames);
  int count = 1;
  while (count < kHighestHarmonic && (count + 1) * frequencyHz <= limitHz) ++count;

  const StereoSums<kHighestHarmonic> sums =
      SumWindow<kHighestHarmonic>(samples.data(), whole, windows->omega);
  const StereoFit<kHighestHarmonic> fit = FitSums(sums, whole, windows->omega, count);
  return BlockHarmonics{frequencyHz, whole, count, fit.tone};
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
