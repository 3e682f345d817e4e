// Input blocks of the virtual TK7 unit built from the virtual card's own device-under-test model,
// and sweep runs measured from them, for the tests of the sweep results.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "measure/SweepRun.h"

inline constexpr int kModelBlockFrames = 8000;

// A block of 8000 frames of the network `dut` ("rc:100,10e-6") driven by a sine of `volts` RMS
// whose frequency at frame n of the block is frequencyAt(n). The network (the virtual card's own,
// winmm/sim/SimNetwork.h) runs for half a second first, so the block holds its steady state.
// Left the voltage, right the current, on the unit's scales as the README gives them (left = mV *
// sqrt(2) * 24 / 11.04, right = mA * sqrt(2) / 0.063), rounded and clipped to 16 bits.
std::vector<std::int16_t> DutBlock(const std::string& dut, double volts,
                                   const std::function<double(int frame)>& frequencyAt);
std::vector<std::int16_t> SteadyBlock(const std::string& dut, double hertz, double volts = 1.9);

// The network's impedance, from its admittance.
std::complex<double> ModelImpedance(const std::string& dut, double hertz);

// A sweep from `from` to `to` by `step` Hz at 1.9 V, one point measured from a steady block at
// every frequency, a second apart.
SweepRun ModelRun(const std::string& dut, double from, double to, double step);
