// Control of the virtual sound card's mixer for tests: changes made here reach every open mixer
// as notifications, as changes made by another program would. The card plays and records at the
// levels of its speakers and recording destinations.
#pragma once

#include <vector>

#include "winmm/mmsystem.h"

namespace simcard {

// Sets a control's values, channel by channel (a uniform control has one channel; a
// multiple-item control one value per item); posts MM_MIXM_CONTROL_CHANGE to every open mixer
// when they differ from those held.
void SetMixerControl(DWORD controlId, std::vector<DWORD> values);
// Sets a line's MIXERLINE_LINEF_* flags; posts MM_MIXM_LINE_CHANGE when they differ.
void SetMixerLineFlags(DWORD lineId, DWORD flags);
// The mixer as the card starts (its levels from TK7BENCH_SIM_LEVELS).
void ResetMixer();

}  // namespace simcard

namespace winmm::sim {

// What the mixer's levels make of the signal: the output's left channel (the one the unit
// measures) and each input channel, as multipliers; 0 when muted.
struct LevelGains {
  double output = 1;
  double inputLeft = 1;
  double inputRight = 1;
};
LevelGains MixerLevelGains();

}  // namespace winmm::sim

namespace winmm {

class MixerBackend;
// The card's one mixer device, for its sound system.
MixerBackend& SimMixerBackend();

}  // namespace winmm
