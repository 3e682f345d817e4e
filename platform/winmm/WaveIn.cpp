// The wave input functions.
#include "winmm/WaveCalls.h"

using winmm::InputSide;

// dwInstance is accepted but not kept; posted messages carry only the handle and the header.
MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR /*dwInstance*/, DWORD fdwOpen) {
  return winmm::OpenWave<InputSide>(phwi, uDeviceID, pwfx, dwCallback, fdwOpen);
}

MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  return winmm::PrepareWave<InputSide>(hwi, pwh, cbwh);
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  return winmm::UnprepareWave<InputSide>(hwi, pwh, cbwh);
}

MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  return winmm::QueueWave<InputSide>(hwi, pwh, cbwh);
}

// An unknown handle is rejected before any refusal check. When Refused reports the call refused,
// its result is noted against the device's name and recording does not start.
MMRESULT waveInStart(HWAVEIN hwi) {
  const auto device = winmm::FindDevice<InputSide>(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  MMRESULT result;
  if (winmm::Refused<InputSide>(winmm::ServiceCall::WaveInStart, &result)) {
    return winmm::Noted<InputSide>(result, device->Name());
  }
  return winmm::NotedTransfer<InputSide>(device->StartRecording(), *device);
}

MMRESULT waveInStop(HWAVEIN hwi) {
  // Parks the worker and returns the partly filled header; the other headers wait for the next
  // waveInStart.
  return winmm::OnDevice<InputSide, &winmm::InputDevice::StopRecording>(hwi);
}

MMRESULT waveInReset(HWAVEIN hwi) {
  return winmm::OnDevice<InputSide, &winmm::InputDevice::Reset>(hwi);
}

MMRESULT waveInClose(HWAVEIN hwi) {
  return winmm::CloseWave<InputSide>(hwi);
}
