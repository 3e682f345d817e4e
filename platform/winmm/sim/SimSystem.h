// The virtual sound card as a sound system of the wave and mixer service: one device, "sim",
// that stands for both directions (its line input records what its output plays, through the
// virtual TK7 unit), its wave ports and its mixer. The card's control for tests is SimCard.h.
#pragma once

#include <memory>

#include "winmm/SoundSystem.h"

namespace winmm {

std::unique_ptr<SoundSystem> MakeSimSystem();

}  // namespace winmm
