// Argument checks shared by the wave functions of both directions. Internal to the wave service.
#pragma once

#include "winmm/SampleFormat.h"
#include "winmm/WaveDevice.h"
#include "winmm/WaveHandles.h"
#include "winmm/mmsystem.h"

namespace winmm {

// Only the preferred device (WAVE_MAPPER, or its number 0) exists; only window callbacks or none.
template <class Handle>
MMRESULT CheckOpen(Handle* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD flags) {
  constexpr DWORD kCallbackKind = 0x00070000u;
  if (handle == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  const DWORD callback = flags & kCallbackKind;
  if (callback != 0 && callback != CALLBACK_WINDOW) return MMSYSERR_NOTSUPPORTED;
  if (!IsPlayableFormat(*format)) return WAVERR_BADFORMAT;
  return MMSYSERR_NOERROR;
}

// The header must be a whole WAVEHDR of ours.
inline bool ValidHeader(const WAVEHDR* header, UINT size) {
  return header != nullptr && size >= sizeof(WAVEHDR);
}

}  // namespace winmm
