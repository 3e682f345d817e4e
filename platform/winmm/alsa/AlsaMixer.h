// ALSA's mixer devices for the mixer functions. Internal to the ALSA sound system.
#pragma once

#include "winmm/mixer_device.h"

namespace winmm {

MixerBackend& AlsaMixerBackend();

}  // namespace winmm
