// The sound card through ALSA, as a sound system of the wave and mixer service: ALSA's PCM
// devices, their wave ports and their mixers. The default system: it serves every device ID no
// other system claims, as any ALSA PCM name may be given.
#pragma once

#include <memory>

#include "winmm/SoundSystem.h"

namespace winmm {

std::unique_ptr<SoundSystem> MakeAlsaSystem();

}  // namespace winmm
