/*
 * Keeps the chosen device pair, and at most one backend for each of ALSA and the virtual card,
 * under one process-wide lock. Unless ChooseDevices sets the device choice first, it comes from
 * EnvironmentAsksForVirtualCard at the first question. ActiveBackend picks the backend by whether
 * the output device is the virtual card, and makes it on first use.
 */
#include "winmm/WaveBackend.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "winmm/Devices.h"

namespace winmm {
namespace {

// The devices chosen, and each backend once made; a backend lives as long as the process, so
// ports and callers holding it never see it go.
struct Choice {
  std::mutex lock;
  std::optional<DeviceChoice> devices;
  std::unique_ptr<Backend> alsa;
  std::unique_ptr<Backend> sim;
};

Choice& TheChoice() {
  static Choice choice;
  return choice;
}

// Under the choice's lock: the environment decides once, at the first question.
const DeviceChoice& Current(Choice& choice) {
  if (!choice.devices) {
    // The virtual card for both directions; otherwise a default-constructed choice.
    choice.devices = EnvironmentAsksForVirtualCard() ? DeviceChoice{kVirtualCardId, kVirtualCardId}
                                                     : DeviceChoice{};
  }
  return *choice.devices;
}

bool IsVirtual(const DeviceChoice& devices) {
  // Output alone decides, since ChooseDevices makes a virtual-card choice cover both directions.
  return devices.output == kVirtualCardId;
}

}  // namespace

DeviceChoice ChosenDevices() {
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  return Current(choice);
}

void ChooseDevices(DeviceChoice devices) {
  if (devices.input.empty()) devices.input = kDefaultDeviceId;
  if (devices.output.empty()) devices.output = kDefaultDeviceId;
  // Choosing the virtual card for either direction chooses it for both.
  if (devices.input == kVirtualCardId || devices.output == kVirtualCardId) {
    devices = {kVirtualCardId, kVirtualCardId};
  }
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  choice.devices = std::move(devices);
}

AudioSystem ChosenAudioSystem() {
  return IsVirtual(ChosenDevices()) ? AudioSystem::Sim : AudioSystem::Alsa;
}

std::optional<AudioSystem> AudioSystemNamed() {
  const char* value = std::getenv("TK7BENCH_AUDIO");
  // Unset or empty reads as "alsa"; lowercasing lets "SIM" or "Sim" match.
  std::string name = value == nullptr || *value == '\0' ? "alsa" : value;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name == "sim") return AudioSystem::Sim;
  if (name == "alsa") return AudioSystem::Alsa;
  return std::nullopt;
}

bool AudioSettingUsable(const char* program) {
  // Prints only when the value names neither system, and then it is set and not empty.
  if (AudioSystemNamed()) return true;
  std::fprintf(stderr,
               "%s: TK7BENCH_AUDIO is '%s'; it takes sim (the virtual sound card) or alsa (the "
               "sound card), in any case\n",
               program, std::getenv("TK7BENCH_AUDIO"));
  return false;
}

void UseAudioSystem(AudioSystem system) {
  // ALSA gets a default-constructed choice, whose empty IDs ChooseDevices turns into
  // kDefaultDeviceId.
  ChooseDevices(system == AudioSystem::Sim ? DeviceChoice{kVirtualCardId, kVirtualCardId}
                                           : DeviceChoice{});
}

Backend& ActiveBackend() {
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  std::unique_ptr<Backend>& backend = IsVirtual(Current(choice)) ? choice.sim : choice.alsa;
  // Made once and kept for the life of the process, so the reference stays valid after the lock is
  // released, and switching the choice back reuses the same backend.
  if (!backend) backend = IsVirtual(Current(choice)) ? MakeSimBackend() : MakeAlsaBackend();
  return *backend;
}

}  // namespace winmm
