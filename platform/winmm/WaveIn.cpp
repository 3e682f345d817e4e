// The wave input functions.
#include <memory>
#include <string>

#include "winmm/WaveDevice.h"
#include "winmm/WaveFault.h"
#include "winmm/WaveHandles.h"
#include "winmm/WaveOpen.h"
#include "winmm/mmsystem.h"

namespace {

using winmm::InputDevices;

std::shared_ptr<winmm::InputDevice> Find(HWAVEIN handle) {
  return InputDevices().Find(reinterpret_cast<std::uintptr_t>(handle));
}

bool Refused(simcard::Call call, MMRESULT* code) {
  return winmm::ActiveBackend().Refuses(call, code);
}

MMRESULT Noted(MMRESULT result, const std::string& device, const std::string& systemText = {}) {
  return winmm::NoteFault(winmm::Direction::Input, result, device, systemText);
}

// A transfer call refused by the device: a lost device says why.
MMRESULT NotedTransfer(MMRESULT result, winmm::InputDevice& device) {
  return Noted(result, device.Name(), result == WAVERR_DEVICELOST ? device.LossReason() : "");
}

}  // namespace

MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR /*dwInstance*/, DWORD fdwOpen) {
  MMRESULT result = winmm::CheckOpen(phwi, uDeviceID, pwfx, fdwOpen);
  winmm::Backend& backend = winmm::ActiveBackend();
  const std::string name = backend.InputName();
  if (result != MMSYSERR_NOERROR) return Noted(result, name);
  if (Refused(simcard::Call::WaveInOpen, &result)) return Noted(result, name);
  std::unique_ptr<winmm::InputPort> port;
  std::string reason;
  result = backend.OpenInput(*pwfx, &port, &reason);
  if (result != MMSYSERR_NOERROR) return Noted(result, name, reason);
  auto device =
      std::make_shared<winmm::InputDevice>(name, *pwfx, dwCallback, fdwOpen, std::move(port));
  const std::uintptr_t number = winmm::NextHandleNumber();
  InputDevices().Add(number, device);
  device->Start(number);
  *phwi = reinterpret_cast<HWAVEIN>(number);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  const auto device = Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!winmm::ValidHeader(pwh, cbwh)) return MMSYSERR_INVALPARAM;
  MMRESULT result;
  if (Refused(simcard::Call::WaveInPrepare, &result)) return Noted(result, device->Name());
  return Noted(device->Prepare(pwh), device->Name());
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  const auto device = Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!winmm::ValidHeader(pwh, cbwh)) return MMSYSERR_INVALPARAM;
  return device->Unprepare(pwh);
}

MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  const auto device = Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!winmm::ValidHeader(pwh, cbwh)) return MMSYSERR_INVALPARAM;
  MMRESULT result;
  if (Refused(simcard::Call::WaveInAdd, &result)) return Noted(result, device->Name());
  return NotedTransfer(device->Queue(pwh), *device);
}

MMRESULT waveInStart(HWAVEIN hwi) {
  const auto device = Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  MMRESULT result;
  if (Refused(simcard::Call::WaveInStart, &result)) return Noted(result, device->Name());
  return NotedTransfer(device->StartRecording(), *device);
}

MMRESULT waveInStop(HWAVEIN hwi) {
  const auto device = Find(hwi);
  return device ? device->StopRecording() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInReset(HWAVEIN hwi) {
  const auto device = Find(hwi);
  return device ? device->Reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInClose(HWAVEIN hwi) {
  const auto device = Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = device->Close();
  if (result == MMSYSERR_NOERROR) InputDevices().Remove(reinterpret_cast<std::uintptr_t>(hwi));
  return result;
}
