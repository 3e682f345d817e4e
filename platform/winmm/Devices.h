// The sound devices a user can choose, by ID: ALSA's PCM devices as its device hints name them
// ("default", "pulse", "pipewire", "sysdefault:CARD=x", "hw:CARD=x,DEV=y", "plughw:..."; any
// other ALSA PCM name works too) and the virtual card, "sim".
//
// The wave functions' preferred device (WAVE_MAPPER or device 0) and mixer device 0 are the
// chosen devices: the input for recording, the output for playing, and a mixer made of the
// output's playback controls and the input's capture controls. A choice applies to the devices
// opened after it; open devices keep theirs.
//
// The virtual card stands in for the card and the TK7 unit together, its line input recording
// what its output plays, so it cannot be paired with a real device: when either direction is
// "sim", both run on the virtual card.
#pragma once

#include <string>
#include <vector>

class TCommandLine;
class TSettings;

namespace winmm {

inline constexpr const char* kVirtualCardId = "sim";
inline constexpr const char* kDefaultDeviceId = "default";

struct DeviceInfo {
  std::string id;
  std::string description;  // one line
  bool playback = false;
  bool capture = false;
};

// ALSA's devices in the order of its hints, then the virtual card. Opens nothing.
std::vector<DeviceInfo> ListDevices();
// One line per device: ID, "playback", "capture" or "both", description, separated by tabs.
std::string DeviceListText(const std::vector<DeviceInfo>& devices);

struct DeviceChoice {
  std::string input = kDefaultDeviceId;
  std::string output = kDefaultDeviceId;
};

// The choice in force: before any ChooseDevices, the environment's (TK7BENCH_AUDIO=sim: the
// virtual card; otherwise ALSA's default devices).
DeviceChoice ChosenDevices();
// An empty ID is the default device; "sim" for either direction puts both on the virtual card.
void ChooseDevices(DeviceChoice choice);

// TK7BENCH_AUDIO=sim: the virtual card for the whole run.
bool EnvironmentAsksForVirtualCard();

// The devices a run starts with: the virtual card when --virtual-card or TK7BENCH_AUDIO=sim asks
// for it; otherwise for each direction --input/--output, else the settings file's
// devices/input and devices/output, else ALSA's default.
DeviceChoice StartingDevices(const TCommandLine& commandLine, const TSettings& settings);

}  // namespace winmm
