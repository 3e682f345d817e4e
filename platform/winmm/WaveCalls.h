// The steps of the wave functions that both directions take alike: the argument checks, opening
// on the chosen device's system, and the header calls with the faults they note. WaveOut.cpp and
// WaveIn.cpp call them with their direction's side. Internal to the wave service.
#pragma once

#include <memory>
#include <string>

#include "winmm/SampleFormat.h"
#include "winmm/SoundSystem.h"
#include "winmm/WaveDevice.h"
#include "winmm/WaveFault.h"
#include "winmm/WaveHandles.h"
#include "winmm/mmsystem.h"

namespace winmm {

// What differs between the directions: the device, its handle, its table of open devices, the
// port its system opens and the calls a test may tell the system to refuse.
struct OutputSide {
  using Device = OutputDevice;
  using Handle = HWAVEOUT;
  using Port = OutputPort;
  static constexpr Direction kDirection = Direction::Output;
  static constexpr ServiceCall kOpen = ServiceCall::WaveOutOpen;
  static constexpr ServiceCall kPrepare = ServiceCall::WaveOutPrepare;
  static constexpr ServiceCall kQueue = ServiceCall::WaveOutWrite;
  static DeviceTable<Device>& Devices() { return OutputDevices(); }
  static std::string ChosenId() { return ChosenDevices().output; }
  static MMRESULT Open(SoundSystem& system, const std::string& id, const WAVEFORMATEX& format,
                       std::unique_ptr<Port>* port, std::string* reason) {
    return system.OpenOutput(id, format, port, reason);
  }
};

struct InputSide {
  using Device = InputDevice;
  using Handle = HWAVEIN;
  using Port = InputPort;
  static constexpr Direction kDirection = Direction::Input;
  static constexpr ServiceCall kOpen = ServiceCall::WaveInOpen;
  static constexpr ServiceCall kPrepare = ServiceCall::WaveInPrepare;
  static constexpr ServiceCall kQueue = ServiceCall::WaveInAdd;
  static DeviceTable<Device>& Devices() { return InputDevices(); }
  static std::string ChosenId() { return ChosenDevices().input; }
  static MMRESULT Open(SoundSystem& system, const std::string& id, const WAVEFORMATEX& format,
                       std::unique_ptr<Port>* port, std::string* reason) {
    return system.OpenInput(id, format, port, reason);
  }
};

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

template <class Side>
std::shared_ptr<typename Side::Device> FindDevice(typename Side::Handle handle) {
  return Side::Devices().Find(reinterpret_cast<std::uintptr_t>(handle));
}

// True when the chosen device's system is told to refuse this call; *code is then its result.
template <class Side>
bool Refused(ServiceCall call, MMRESULT* code) {
  return SystemOf(Side::ChosenId()).Refuses(call, code);
}

template <class Side>
MMRESULT Noted(MMRESULT result, const std::string& device, const std::string& systemText = {}) {
  return NoteFault(Side::kDirection, result, device, systemText);
}

// A transfer call refused by the device: a lost device says why.
template <class Side>
MMRESULT NotedTransfer(MMRESULT result, typename Side::Device& device) {
  return Noted<Side>(result, device.Name(), result == WAVERR_DEVICELOST ? device.LossReason() : "");
}

template <class Side>
MMRESULT OpenWave(typename Side::Handle* handle, UINT deviceId, const WAVEFORMATEX* format,
                  DWORD_PTR callback, DWORD flags) {
  MMRESULT result = CheckOpen(handle, deviceId, format, flags);
  const std::string id = Side::ChosenId();
  SoundSystem& system = SystemOf(id);
  const std::string name = system.DeviceName(id);
  if (result != MMSYSERR_NOERROR) return Noted<Side>(result, name);
  if (system.Refuses(Side::kOpen, &result)) return Noted<Side>(result, name);
  std::unique_ptr<typename Side::Port> port;
  std::string reason;
  result = Side::Open(system, id, *format, &port, &reason);
  if (result != MMSYSERR_NOERROR) return Noted<Side>(result, name, reason);
  auto device =
      std::make_shared<typename Side::Device>(name, *format, callback, flags, std::move(port));
  const std::uintptr_t number = NextHandleNumber();
  Side::Devices().Add(number, device);
  device->Start(number);
  *handle = reinterpret_cast<typename Side::Handle>(number);
  return MMSYSERR_NOERROR;
}

template <class Side>
MMRESULT PrepareWave(typename Side::Handle handle, WAVEHDR* header, UINT size) {
  const auto device = FindDevice<Side>(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, size)) return MMSYSERR_INVALPARAM;
  MMRESULT result;
  if (Refused<Side>(Side::kPrepare, &result)) return Noted<Side>(result, device->Name());
  return Noted<Side>(device->Prepare(header), device->Name());
}

template <class Side>
MMRESULT UnprepareWave(typename Side::Handle handle, WAVEHDR* header, UINT size) {
  const auto device = FindDevice<Side>(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, size)) return MMSYSERR_INVALPARAM;
  return device->Unprepare(header);
}

template <class Side>
MMRESULT QueueWave(typename Side::Handle handle, WAVEHDR* header, UINT size) {
  const auto device = FindDevice<Side>(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, size)) return MMSYSERR_INVALPARAM;
  MMRESULT result;
  if (Refused<Side>(Side::kQueue, &result)) return Noted<Side>(result, device->Name());
  return NotedTransfer<Side>(device->Queue(header), *device);
}

// A call on the open device that only the device answers (pause, stop, reset).
template <class Side, MMRESULT (Side::Device::*call)()>
MMRESULT OnDevice(typename Side::Handle handle) {
  const auto device = FindDevice<Side>(handle);
  return device ? ((*device).*call)() : MMSYSERR_INVALHANDLE;
}

template <class Side>
MMRESULT CloseWave(typename Side::Handle handle) {
  const auto device = FindDevice<Side>(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = device->Close();
  if (result == MMSYSERR_NOERROR) Side::Devices().Remove(reinterpret_cast<std::uintptr_t>(handle));
  return result;
}

}  // namespace winmm
