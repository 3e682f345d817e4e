// The texts of the wave service's result codes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "winmm/mmsystem.h"

namespace {

struct CodeText {
  MMRESULT code;
  std::string_view text;
};

constexpr CodeText kTexts[] = {
    {MMSYSERR_NOERROR, "The operation succeeded."},
    {MMSYSERR_ERROR, "The sound device reported an unspecified error."},
    {MMSYSERR_BADDEVICEID, "There is no sound device with that number."},
    {MMSYSERR_NOTENABLED, "The sound device is switched off."},
    {MMSYSERR_ALLOCATED, "The sound device is already in use by another stream or program."},
    {MMSYSERR_INVALHANDLE, "The sound device handle is not valid (the device may be closed)."},
    {MMSYSERR_NODRIVER,
     "No sound device is available: no sound card was found and no sound server answers."},
    {MMSYSERR_NOMEM, "There is not enough memory for the sound device."},
    {MMSYSERR_NOTSUPPORTED, "The sound device cannot do what was asked of it."},
    {MMSYSERR_BADERRNUM, "The error code is not one the sound service knows."},
    {MMSYSERR_INVALFLAG, "A flag given to the sound device is not valid."},
    {MMSYSERR_INVALPARAM, "A parameter given to the sound device is not valid."},
    {WAVERR_BADFORMAT, "The sound device does not support this sample format."},
    {WAVERR_STILLPLAYING, "The sound device still holds queued buffers."},
    {WAVERR_UNPREPARED, "The buffer header has not been prepared."},
    {WAVERR_SYNC, "The sound device cannot work synchronously."},
    {WAVERR_DEVICELOST,
     "The sound device was lost while in use (unplugged, or the sound server stopped)."},
};

MMRESULT CopyErrorText(MMRESULT code, char* destination, UINT capacity) {
  if (destination == nullptr || capacity == 0) return MMSYSERR_INVALPARAM;
  const auto found = std::find_if(std::begin(kTexts), std::end(kTexts),
                                  [code](const CodeText& entry) { return entry.code == code; });
  if (found == std::end(kTexts)) {
    std::snprintf(destination, capacity, "Unknown sound service error %u.", code);
    return MMSYSERR_BADERRNUM;
  }
  const std::size_t length = std::min<std::size_t>(found->text.size(), capacity - 1);
  std::memcpy(destination, found->text.data(), length);
  destination[length] = '\0';
  return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT waveOutGetErrorTextA(MMRESULT mmrError, char* pszText, UINT cchText) {
  return CopyErrorText(mmrError, pszText, cchText);
}

MMRESULT waveInGetErrorTextA(MMRESULT mmrError, char* pszText, UINT cchText) {
  return CopyErrorText(mmrError, pszText, cchText);
}
