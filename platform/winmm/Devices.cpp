#include "winmm/Devices.h"

#include <cstdlib>
#include <cstring>

#include "vcl/CommandLine.h"
#include "vcl/Settings.h"
#include "vcl/SettingsKeys.h"
#include "vcl/Translation.h"
#include "winmm/AlsaDevices.h"
#include "winmm/WaveBackend.h"

namespace winmm {

std::vector<DeviceInfo> ListDevices() {
  std::vector<DeviceInfo> devices = AlsaDeviceHints();
  devices.push_back({kVirtualCardId,
                     tk7::Tr("virtuální zvuková karta tk7bench s virtuální jednotkou TK7"), true,
                     true});
  return devices;
}

std::string DeviceListText(const std::vector<DeviceInfo>& devices) {
  std::string text;
  for (const DeviceInfo& device : devices) {
    const char* direction = device.playback && device.capture ? "both"
                            : device.playback                 ? "playback"
                                                              : "capture";
    text += device.id + "\t" + direction + "\t" + device.description + "\n";
  }
  return text;
}

bool EnvironmentAsksForVirtualCard() {
  return AudioSystemNamed() == AudioSystem::Sim;
}

DeviceChoice StartingDevices(const TCommandLine& commandLine, const TSettings& settings) {
  if (commandLine.VirtualCard() || EnvironmentAsksForVirtualCard()) {
    return {kVirtualCardId, kVirtualCardId};
  }
  auto pick = [&](const String& given, const char* key) {
    return given.empty() ? settings.ReadString(key, kDefaultDeviceId) : given;
  };
  return {pick(commandLine.InputDevice(), SettingsKey::Devices::Input),
          pick(commandLine.OutputDevice(), SettingsKey::Devices::Output)};
}

}  // namespace winmm
