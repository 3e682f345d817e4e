// The wave output functions.
#include "winmm/WaveCalls.h"

using winmm::OutputSide;

// dwInstance is ignored, as for input; only window callbacks are accepted.
MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR /*dwInstance*/, DWORD fdwOpen) {
  return winmm::OpenWave<OutputSide>(phwo, uDeviceID, pwfx, dwCallback, fdwOpen);
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
  return winmm::PrepareWave<OutputSide>(hwo, pwh, cbwh);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
  return winmm::UnprepareWave<OutputSide>(hwo, pwh, cbwh);
}

MMRESULT waveOutWrite(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
  return winmm::QueueWave<OutputSide>(hwo, pwh, cbwh);
}

// Pausing keeps the queued headers; waveOutRestart resumes from the same position.
MMRESULT waveOutPause(HWAVEOUT hwo) {
  return winmm::OnDevice<OutputSide, &winmm::OutputDevice::Pause>(hwo);
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
  return winmm::OnDevice<OutputSide, &winmm::OutputDevice::Restart>(hwo);
}

// Returns every queued header marked done, even on a lost device.
MMRESULT waveOutReset(HWAVEOUT hwo) {
  return winmm::OnDevice<OutputSide, &winmm::OutputDevice::Reset>(hwo);
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
  return winmm::CloseWave<OutputSide>(hwo);
}

// A null handle is accepted; any other handle must name an open output device. Either way the one
// shared volume changes for every output device, not just the handle given.
MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume) {
  if (hwo != nullptr && !winmm::FindDevice<OutputSide>(hwo)) return MMSYSERR_INVALHANDLE;
  winmm::SetDeviceVolume(dwVolume);
  return MMSYSERR_NOERROR;
}
