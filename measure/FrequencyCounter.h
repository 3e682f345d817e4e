// The input's own frequency, as a frequency counter reads it from one block: not the number the
// generator was given, but what the block holds, to a few parts per million.
//
// The louder channel's tone is followed in three steps:
// - a first estimate: the generator's frequency, where the block's tone there holds most of the
//   channel and its two halves are less than a quarter period apart; otherwise the rising zero
//   crossings (with hysteresis, so noise adds none and harmonics move every period's crossing
//   alike), a straight line through their times;
// - the tone fitted over the whole periods of the estimate in each half of the block
//   (measure/Fundamental.h): a tone off the estimate by δ turns by δ times the distance between
//   the halves' centres, so the phase from one half to the other corrects the estimate;
// - again from the corrected frequency, until the correction falls below a part per million.
// The fit over whole periods leaves the harmonics, the mean and the tone's mirror out of each
// half's phase, so neither distortion nor a low tone of a few periods pulls the count.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "measure/Fundamental.h"

// The frequency of the tone on the channel of more power in interleaved stereo samples, given the
// block's fundamental at the generator's frequency. Empty when neither channel carries
// kToneFloorUnits RMS, when fewer than two rising crossings show, or when the tone found does not
// hold most of its channel's power, steadily over the block.
std::optional<double> CountFrequency(std::span<const std::int16_t> interleavedStereo,
                                     const BlockFundamental& atGenerator);
std::optional<double> CountFrequency(std::span<const std::int32_t> interleavedStereo,
                                     const BlockFundamental& atGenerator);

// A card's input and output run on clocks of their own, which differ by some tens of parts per
// million: a tone played at f is heard at f / (1 + e) on the input's clock, e its lead. A tone
// heard within this share of the generator's frequency is taken for the generator's; 0.1 % leaves
// room for a clock 200 ppm off five times over.
inline constexpr double kClockReach = 1e-3;

// The block's fundamental at the tone the input holds, so that a clock off the output's neither
// turns the tone from one half of the block to the other nor lowers it: the fit the count ended
// with when the count lies within kClockReach of the generator's frequency, else the fit at the
// generator's frequency. Sweep points and live readings take their tones from here. Empty where
// FitFundamental is.
struct HeardFundamental {
  BlockFundamental block;
  std::optional<double> countedHz;  // CountFrequency's, wherever it lies
};
std::optional<HeardFundamental> FitHeardFundamental(std::span<const std::int16_t> interleavedStereo,
                                                    double generatorHz);
std::optional<HeardFundamental> FitHeardFundamental(std::span<const std::int32_t> interleavedStereo,
                                                    double generatorHz);
