// The sound devices a user can choose, by ID, from every sound system installed
// (winmm/SoundSystem.h): ALSA's PCM devices as its device hints name them ("default", "pulse",
// "pipewire", "sysdefault:CARD=x", "hw:CARD=x,DEV=y", "plughw:..."; any other ALSA PCM name works
// too) and the virtual card, "sim".
//
// The wave functions' preferred device (WAVE_MAPPER or device 0) and mixer device 0 are the
// chosen devices: the input for recording, the output for playing, and a mixer made of the
// output's playback controls and the input's capture controls. A choice applies to the devices
// opened after it; open devices keep theirs.
//
// A system whose device stands for both directions at once (the virtual card stands in for the
// card and the TK7 unit together, its line input recording what its output plays) cannot be
// paired with another: choosing its device for either direction chooses it for both.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace winmm {

inline constexpr const char* kDefaultDeviceId = "default";

struct DeviceInfo {
  std::string id;
  std::string description;  // one line
  bool playback = false;
  bool capture = false;
};

// Every system's devices, the systems in the order installed. Opens nothing.
std::vector<DeviceInfo> ListDevices();
// One line per device: ID, "playback", "capture" or "both", description, separated by tabs.
std::string DeviceListText(const std::vector<DeviceInfo>& devices);

struct DeviceChoice {
  std::string input = kDefaultDeviceId;
  std::string output = kDefaultDeviceId;
  bool operator==(const DeviceChoice&) const = default;
};

// The preferred devices in force: before any ChooseDevices, the environment's (the default
// devices of the system TK7BENCH_AUDIO names, else those of the default system).
DeviceChoice ChosenDevices();
// Makes `choice` the preferred devices and returns them as they are now in force: an empty ID
// is the default device, and a device that takes both directions takes both.
DeviceChoice ChooseDevices(DeviceChoice choice);

// The devices TK7BENCH_AUDIO puts the whole run on: those of the system it names, when that is
// not the default system (whose devices a run chooses itself).
std::optional<DeviceChoice> EnvironmentDevices();

}  // namespace winmm
