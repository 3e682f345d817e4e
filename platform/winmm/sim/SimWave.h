// The virtual card's wave ports, for its sound system. Internal to the virtual card.
#pragma once

#include <memory>

#include "winmm/SoundSystem.h"

namespace winmm {

MMRESULT OpenSimOutput(const WAVEFORMATEX& format, std::unique_ptr<OutputPort>* port);
MMRESULT OpenSimInput(const WAVEFORMATEX& format, std::unique_ptr<InputPort>* port);

}  // namespace winmm
