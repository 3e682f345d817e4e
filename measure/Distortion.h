// The total harmonic distortion of a channel: the RMS of its harmonics against its fundamental.
#pragma once

#include <optional>

#include "measure/Fundamental.h"

// 100 × sqrt(Σ |P_k|², k = 2 .. count) / |P_1|, in percent, over the harmonics the block's fit
// took (up to the 10th, and none at or past the input's Nyquist limit). Harmonics are fitted
// jointly with the fundamental and the mean over whole periods, so neither the fundamental nor
// noise away from the harmonics counts. Empty when the fundamental is below kToneFloorUnits or
// no harmonic lies below the limit.
std::optional<double> DistortionPercent(const BlockHarmonics& harmonics, int channel);
