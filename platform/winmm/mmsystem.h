// Our waveform-audio service: the wave functions the streams call, with their structures,
// constants and result codes. Devices report through messages posted to a callback window.
#pragma once

#include <cstdint>

#include "vcl/Messages.h"

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using DWORD_PTR = std::uintptr_t;
using MMRESULT = UINT;

struct WaveOutDevice;
struct WaveInDevice;
// Handles are opaque and never reused within a run, so a stale handle can never reach a device
// opened later; a handle that names no open device gets MMSYSERR_INVALHANDLE.
using HWAVEOUT = WaveOutDevice*;  // nullptr also names output device 0 where a device id is meant
using HWAVEIN = WaveInDevice*;

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)

struct WAVEHDR {
  char* lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
inline constexpr DWORD CALLBACK_WINDOW = 0x00010000u;
inline constexpr DWORD WAVE_ALLOWSYNC = 0x0002u;
inline constexpr DWORD WHDR_DONE = 0x01u;
inline constexpr DWORD WHDR_PREPARED = 0x02u;
inline constexpr DWORD WHDR_INQUEUE = 0x10u;
inline constexpr UINT MAXERRORLENGTH = 256;

inline constexpr UINT MM_WOM_OPEN = 0x3BB;
inline constexpr UINT MM_WOM_CLOSE = 0x3BC;
inline constexpr UINT MM_WOM_DONE = 0x3BD;
inline constexpr UINT MM_WIM_OPEN = 0x3BE;
inline constexpr UINT MM_WIM_CLOSE = 0x3BF;
inline constexpr UINT MM_WIM_DATA = 0x3C0;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;
inline constexpr MMRESULT WAVERR_SYNC = 35;
// The device went away while open (unplugged, or the sound server stopped): its queued buffers
// have come back and every further transfer call fails with this code until it is closed.
inline constexpr MMRESULT WAVERR_DEVICELOST = 36;

MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveOutWrite(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveOutPause(HWAVEOUT hwo);
MMRESULT waveOutRestart(HWAVEOUT hwo);
MMRESULT waveOutReset(HWAVEOUT hwo);
MMRESULT waveOutClose(HWAVEOUT hwo);
// Copies at most cchText-1 characters and a NUL. An unknown code still gets a text, with
// MMSYSERR_BADERRNUM as the result.
MMRESULT waveOutGetErrorTextA(MMRESULT mmrError, char* pszText, UINT cchText);
// Low word left channel, high word right; hwo nullptr means output device 0.
MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume);

MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInStart(HWAVEIN hwi);
MMRESULT waveInStop(HWAVEIN hwi);
MMRESULT waveInReset(HWAVEIN hwi);
MMRESULT waveInClose(HWAVEIN hwi);
MMRESULT waveInGetErrorTextA(MMRESULT mmrError, char* pszText, UINT cchText);

// An extension of this service, for messages a user can act on: the device and the sound
// system's own words behind the last wave call of one direction that failed. szSystemText is
// empty when the system said nothing beyond the result code; both are empty before any failure.
struct WAVEFAULTA {
  char szDevice[1024];                // e.g. "default"; room for any name a user gives
  char szSystemText[MAXERRORLENGTH];  // e.g. "ALSA: Connection refused"
};
MMRESULT waveOutGetLastFaultA(WAVEFAULTA* pwf);
MMRESULT waveInGetLastFaultA(WAVEFAULTA* pwf);

// The mixer functions are part of the same service.
#include "winmm/mixer.h"
