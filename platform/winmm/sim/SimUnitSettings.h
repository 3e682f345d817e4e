// What the environment asks of the virtual TK7 unit: the device under test it measures
// (TK7BENCH_SIM_DUT, winmm/sim/SimNetwork.h) and the harmonics the card adds to what it plays
// (TK7BENCH_SIM_DISTORTION, winmm/sim/SimDistortion.h).
#pragma once

#include <string>
#include <vector>

#include "winmm/sim/SimDistortion.h"

namespace winmm {

// What is wrong with either setting, in one line naming what it takes; empty when both are
// understood or unset. A program refuses to start on a setting it would not understand.
std::string UnitSettingsProblem();

// The settings as the card takes them: the default network and no harmonics where a setting is
// unset, or (said on standard error) not understood.
std::string DutFromEnvironment();
std::vector<Harmonic> DistortionFromEnvironment();

}  // namespace winmm
