// Input blocks made from sines given as phasors, as the virtual card records them: 8000 frames at
// 44,100/s, left the voltage and right the current on the unit's scales, with white noise, rounded
// and clipped to 16 bits. For tests that need a tone the device models do not make (a series
// R-L-C, distortion, a tone off the generator's frequency, an imperfect card).
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "DutModel.h"

// A sine of `hz` whose peak is |peakUnits| sample units and that peaks at the phasor's angle before
// the block's first frame: x[n] = Re(peakUnits · e^(j 2π hz n / 44,100)).
struct Tone {
  double hz;
  std::complex<double> peakUnits;
};

std::vector<std::int16_t> ToneBlock(const std::vector<Tone>& voltage,
                                    const std::vector<Tone>& current, double noiseUnitsRms = 0,
                                    unsigned seed = 1);

// The peak phasor in sample units of a voltage in V RMS and of a current in mA RMS, on the scales
// the measurement reads them by.
std::complex<double> VoltageUnits(std::complex<double> voltsRms);
std::complex<double> CurrentUnits(std::complex<double> milliampsRms);

// White noise of -90 dB against a 16-bit full scale: 32768 × 10^(-90/20) = 1.04 units RMS.
inline constexpr double kNoiseMinus90DbfsUnits = 1.036;
