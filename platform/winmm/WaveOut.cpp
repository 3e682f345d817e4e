// The wave output functions.
#include <memory>
#include <string>

#include "winmm/SampleFormat.h"
#include "winmm/WaveDevice.h"
#include "winmm/WaveFault.h"
#include "winmm/WaveHandles.h"
#include "winmm/WaveOpen.h"
#include "winmm/mmsystem.h"

namespace {

using winmm::OutputDevices;

std::shared_ptr<winmm::OutputDevice> Find(HWAVEOUT handle) {
  return OutputDevices().Find(reinterpret_cast<std::uintptr_t>(handle));
}

bool Refused(simcard::Call call, MMRESULT* code) {
  return winmm::ActiveBackend().Refuses(call, code);
}

MMRESULT Noted(MMRESULT result, const std::string& device, const std::string& systemText = {}) {
  return winmm::NoteFault(winmm::Direction::Output, result, device, systemText);
}

// A transfer call refused by the device: a lost device says why.
MMRESULT NotedTransfer(MMRESULT result, winmm::OutputDevice& device) {
  return Noted(result, device.Name(), result == WAVERR_DEVICELOST ? device.LossReason() : "");
}

}  // namespace

MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR /*dwInstance*/, DWORD fdwOpen) {
  MMRESULT result = winmm::CheckOpen(phwo, uDeviceID, pwfx, fdwOpen);
  winmm::Backend& backend = winmm::ActiveBackend();
  const std::string name = backend.OutputName();
  if (result != MMSYSERR_NOERROR) return Noted(result, name);
  if (Refused(simcard::Call::WaveOutOpen, &result)) return Noted(result, name);
  std::unique_ptr<winmm::OutputPort> port;
  std::string reason;
  result = backend.OpenOutput(*pwfx, &port, &reason);
  if (result != MMSYSERR_NOERROR) return Noted(result, name, reason);
  auto device =
      std::make_shared<winmm::OutputDevice>(name, *pwfx, dwCallback, fdwOpen, std::move(port));
  const std::uintptr_t number = winmm::NextHandleNumber();
  OutputDevices().Add(number, device);
  device->Start(number);
  *phwo = reinterpret_cast<HWAVEOUT>(number);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
  const auto device = Find(hwo);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!winmm::ValidHeader(pwh, cbwh)) return MMSYSERR_INVALPARAM;
  MMRESULT result;
  if (Refused(simcard::Call::WaveOutPrepare, &result)) return Noted(result, device->Name());
  return Noted(device->Prepare(pwh), device->Name());
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
  const auto device = Find(hwo);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!winmm::ValidHeader(pwh, cbwh)) return MMSYSERR_INVALPARAM;
  return device->Unprepare(pwh);
}

MMRESULT waveOutWrite(HWAVEOUT hwo, WAVEHDR* pwh, UINT cbwh) {
  const auto device = Find(hwo);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!winmm::ValidHeader(pwh, cbwh)) return MMSYSERR_INVALPARAM;
  MMRESULT result;
  if (Refused(simcard::Call::WaveOutWrite, &result)) return Noted(result, device->Name());
  return NotedTransfer(device->Queue(pwh), *device);
}

MMRESULT waveOutPause(HWAVEOUT hwo) {
  const auto device = Find(hwo);
  return device ? device->Pause() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
  const auto device = Find(hwo);
  return device ? device->Restart() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
  const auto device = Find(hwo);
  return device ? device->Reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
  const auto device = Find(hwo);
  if (!device) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = device->Close();
  if (result == MMSYSERR_NOERROR) OutputDevices().Remove(reinterpret_cast<std::uintptr_t>(hwo));
  return result;
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume) {
  if (hwo != nullptr && !Find(hwo)) return MMSYSERR_INVALHANDLE;
  winmm::SetDeviceVolume(dwVolume);
  return MMSYSERR_NOERROR;
}
