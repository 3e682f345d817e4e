// The sound systems of this build: ALSA, the default, and the virtual card. A program, tool, test
// or benchmark installs them first thing, before it lists, chooses or opens a device.
#pragma once

#include "winmm/sim/SimCard.h"

namespace winmm {

// The virtual card's device: choosing it for either direction chooses it for both.
inline constexpr const char* kVirtualCardId = simcard::kDeviceId;

// Installs ALSA and the virtual card (winmm::InstallSoundSystems); once is enough.
void InstallBuiltInSoundSystems();

}  // namespace winmm
