// The levels that decide what the bench reads: the playback volume the generator is heard at and
// the capture volume the unit is recorded at. The designed calibrations hold only with both at
// full and unmuted; a sound server's 50 % is an eighth of the signal.
#pragma once

#include "winmm/mixer.h"

namespace winmm {

struct LineLevel {
  bool present = false;  // the mixer has this line with a volume or a mute to check
  double left = 1;       // each channel's volume, as a share of the control's range
  double right = 1;
  bool muted = false;  // any channel muted

  // The quieter channel, in whole percent, rounded down: 100 only at the top of the range.
  int Percent() const;
  // At 100 % and not muted, or nothing there to check.
  bool Full() const { return !present || (Percent() >= 100 && !muted); }
};

struct MixerLevels {
  LineLevel playback;
  LineLevel capture;
  bool Full() const { return playback.Full() && capture.Full(); }
};

// The levels of an open mixer (the program's AudioMixer1->MixerHandle()): the volume and mute of
// its speakers destination and of its recording destination, as they are now. Every change,
// whoever makes it, reaches the mixer's callback window as MM_MIXM_CONTROL_CHANGE; read again
// then. False for a handle that is not open.
bool ReadMixerLevels(HMIXER mixer, MixerLevels* levels);

// Sets both volumes to full and both unmuted, as a mixer program would; every open mixer of the
// device is told of each control that changed, this one included.
MMRESULT SetFullMixerLevels(HMIXER mixer);

}  // namespace winmm
