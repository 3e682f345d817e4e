// What a user reads when a wave device fails.
#pragma once

#include "vcl/Vcl.h"
#include "winmm/mmsystem.h"

// What the device was asked to do when it failed.
enum class TDeviceStage { Open, Start, Transfer };

// The direction, the device's name and what failed, then the wave service's text for `result`
// and the sound system's own words, as the service noted them for the failed call, in the
// language in force, e.g. "Sound input 'default' could not be opened. No sound device is
// available: no sound card was found and no sound server answers. (ALSA: Connection refused)".
String DeviceFaultText(bool output, TDeviceStage stage, MMRESULT result);
