// The open devices of one direction, found by handle. Internal to the wave service.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "winmm/WaveDevice.h"

namespace winmm {

// Handle numbers come from one counter for both directions and are never reused, so neither a
// closed handle nor one of the other direction can ever name an open device.
std::uintptr_t NextHandleNumber();

template <class Device>
class DeviceTable {
 public:
  DeviceTable() = default;
  DeviceTable(const DeviceTable&) = delete;
  DeviceTable& operator=(const DeviceTable&) = delete;
  // Devices the program left open stop quietly when the program ends.
  ~DeviceTable() {
    for (auto& [number, device] : devices_) device->Shutdown();
  }

  void Add(std::uintptr_t number, std::shared_ptr<Device> device) {
    std::lock_guard guard(lock_);
    devices_[number] = std::move(device);
    latest_ = number;
  }
  std::shared_ptr<Device> Find(std::uintptr_t number) {
    std::lock_guard guard(lock_);
    const auto it = devices_.find(number);
    return it == devices_.end() ? nullptr : it->second;
  }
  void Remove(std::uintptr_t number) {
    std::lock_guard guard(lock_);
    devices_.erase(number);
  }
  // The device opened last, while it is open.
  std::shared_ptr<Device> Latest() { return Find(latest_); }

 private:
  std::mutex lock_;
  std::map<std::uintptr_t, std::shared_ptr<Device>> devices_;
  std::uintptr_t latest_ = 0;
};

DeviceTable<OutputDevice>& OutputDevices();
DeviceTable<InputDevice>& InputDevices();

}  // namespace winmm
