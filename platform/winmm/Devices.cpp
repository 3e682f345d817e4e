/*
 * Gathers the devices of every sound system into one list, formats that list as tab-separated
 * text, and finds the devices the environment names.
 */
#include "winmm/Devices.h"

#include "winmm/SoundSystem.h"

namespace winmm {

std::vector<DeviceInfo> ListDevices() {
  std::vector<DeviceInfo> devices;
  for (SoundSystem* system : SoundSystems()) {
    // Devices() returns its vector by value, so its entries are moved out.
    for (DeviceInfo& device : system->Devices()) devices.push_back(std::move(device));
  }
  return devices;
}

std::string DeviceListText(const std::vector<DeviceInfo>& devices) {
  std::string text;
  for (const DeviceInfo& device : devices) {
    // A device flagged for neither direction prints as "capture".
    const char* direction = device.playback && device.capture ? "both"
                            : device.playback                 ? "playback"
                                                              : "capture";
    text += device.id + "\t" + direction + "\t" + device.description + "\n";
  }
  return text;
}

std::optional<DeviceChoice> EnvironmentDevices() {
  SoundSystem* named = SystemNamedByEnvironment();
  // The first system is taken as the default, and no system named also gives nothing.
  if (named == nullptr || named == SoundSystems().front()) return std::nullopt;
  return named->DefaultDevices();
}

}  // namespace winmm
