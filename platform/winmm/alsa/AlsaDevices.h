// ALSA's side of choosing a device: the devices its hints name, and the control device (mixer)
// that goes with a PCM device. Internal to the ALSA sound system.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "winmm/Devices.h"

namespace winmm {

// The PCM devices of ALSA's hints that reach a sound card or a sound server: "default", "pulse",
// "pipewire", "sysdefault", "hw:"/"plughw:" per card, and PCMs a user defined with a hint; not
// ALSA's converters, channel-layout variants of a card or the null device.
std::vector<DeviceInfo> AlsaDeviceHints();

// The control device of a PCM device: the card's ("hw:CARD=x") for a device on one card; the
// PCM's own name where ALSA defines a control of that name ("default", "pulse", "pipewire",
// "pulse:SINK"); ALSA's default control otherwise. `defined` tells whether ALSA's configuration
// defines a control of a name (without arguments); by default ALSA's own configuration is asked.
using ControlDefinedFn = std::function<bool(const std::string& name)>;
std::string AlsaControlFor(const std::string& pcm, const ControlDefinedFn& defined);
std::string AlsaControlFor(const std::string& pcm);
// Whether ALSA's configuration defines a control device named `name`.
bool AlsaControlDefined(const std::string& name);

}  // namespace winmm
