// The calls of the wave and mixer service that a sound system may be told to refuse, so that
// tests can make any of them fail (only the virtual card is ever told to).
#pragma once

namespace winmm {

enum class ServiceCall {
  WaveOutOpen,
  WaveOutPrepare,
  WaveOutWrite,
  WaveInOpen,
  WaveInPrepare,
  WaveInAdd,
  WaveInStart,
  MixerNoDevices,
  MixerCaps,
  MixerOpen,
  MixerLineInfo,
  MixerLineControls,
  MixerControlDetails,
};

}  // namespace winmm
