// The fundamental of a block: the tone at a given frequency on each channel of an input block,
// fitted by least squares over the whole number of periods that fits in the block, and the
// tone's harmonics over the whole periods in a quarter of the block. Sweep points, the live
// readings, the frequency counter and the distortion meter all take their tones from here, so that
// they agree.
//
// A channel x[n] (n counted from the block's first frame, ω = 2π f / frame rate) is fitted as
//   x[n] ≈ mean + Σ_k Re(√2 · P_k · e^(j k ω n)),
// P_k the RMS phasor of harmonic k in sample units: a cosine of frequency k f that peaks at the
// block's first frame has phase 0. The sums Σ x[n] e^(-j k ω n) over the window are those of a
// discrete Fourier transform. The mean and the tone are fitted to them by least squares, which
// takes out exactly what the mean and the tone's mirror at -ω leave in them because the window
// holds whole periods only to the nearest frame, so a tone's phasor does not wobble with where
// its periods end. Each harmonic is then its sum less what the fitted mean and tone put there;
// the harmonics are small beside the tone, and what they put in each other's sums (a
// ten-thousandth of themselves) is left.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr double kInputFrameRate = 44100;

using Phasor = std::complex<double>;

// A stretch of a block's frames.
struct FrameWindow {
  long first = 0;
  long frames = 0;
  double Centre() const {
    return static_cast<double>(first) + (static_cast<double>(frames) - 1) / 2;
  }
};

// One channel's tone at the block's frequency.
struct ChannelTone {
  Phasor whole;                  // over the whole window
  Phasor firstHalf, secondHalf;  // over each half
  double mean = 0;               // over the whole window
  double power = 0;              // mean square about the mean over the whole window
  // The channel holds one steady tone at the frequency, or too little signal to judge: either
  // its power is below kToneFloorUnits squared, or the tone holds at least half of it and the
  // halves' phasors agree in amplitude and phase.
  bool steady = true;
};

// Below this RMS in sample units a channel's tone is not told apart from the converter's own
// rounding. A 16-bit sample carries up to half a unit of rounding error (1/sqrt(12) = 0.29 units
// RMS); a tone of 2 units RMS (2.8 peak) spans only a few steps, and over the generator's
// frequencies the rounding alone moves its fitted amplitude by up to 4 % (16 % at 1 unit, 1 % at
// 3, 0.5 % at 5) and its phase by up to 2 degrees. Nothing is divided by a tone below it.
inline constexpr double kToneFloorUnits = 2.0;

// Share of a channel's power its tone must hold to be the channel's one tone.
inline constexpr double kToneShare = 0.5;

struct BlockFundamental {
  double frequencyHz = 0;
  // The whole periods that fit, split at a period boundary into two halves.
  FrameWindow whole, firstHalf, secondHalf;
  std::array<ChannelTone, 2> channel;  // 0 the voltage (left), 1 the current (right)
};

// The tone at `frequencyHz` on both channels of interleaved stereo samples (left voltage, right
// current). Empty when fewer than two periods fit or the frequency is not below half the frame
// rate. The 32-bit form takes the capture buffer's widened samples, which must lie within 16 bits.
std::optional<BlockFundamental> FitFundamental(std::span<const std::int16_t> interleavedStereo,
                                               double frequencyHz);
std::optional<BlockFundamental> FitFundamental(std::span<const std::int32_t> interleavedStereo,
                                               double frequencyHz);

// The highest harmonic a block's fit looks for.
inline constexpr int kHighestHarmonic = 10;
// The frames the harmonics are fitted over: 46 ms, a quarter of an input block, for a quarter of
// the work. The converter's noise (-90 dB of full scale) then moves each harmonic of a tone of
// 4,000 units RMS by 0.0008 % of it, and all nine together by 0.0025 %.
inline constexpr long kHarmonicFrames = 2048;

struct BlockHarmonics {
  double frequencyHz = 0;
  FrameWindow whole;
  // Harmonics fitted: up to kHighestHarmonic, and only those at least one bin of the window
  // (frame rate / frames) below half the frame rate, where the fit can still tell a harmonic's
  // sine from its cosine.
  int count = 0;
  // tone[ch][k - 1] is harmonic k of channel ch: the tone itself at k = 1, fitted with the mean,
  // and each harmonic its sum less what they put there.
  std::array<std::array<Phasor, kHighestHarmonic>, 2> tone{};
};

// The tone at `frequencyHz` and its harmonics on both channels, over the whole periods that fit
// in the block's first kHarmonicFrames frames, or in its first two periods where they are
// longer. Empty where FitFundamental is.
std::optional<BlockHarmonics> FitHarmonics(std::span<const std::int16_t> interleavedStereo,
                                           double frequencyHz);
std::optional<BlockHarmonics> FitHarmonics(std::span<const std::int32_t> interleavedStereo,
                                           double frequencyHz);
