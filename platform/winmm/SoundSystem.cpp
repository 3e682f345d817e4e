/*
 * Keeps the installed sound systems and the chosen device pair in one process-wide registry under
 * a single mutex. The first installed system is the default, and it serves every device ID that no
 * later system claims. Unless ChooseDevices sets the device choice first, it is made lazily from
 * TK7BENCH_AUDIO the first time it is asked for. The public functions take the lock and call the
 * *Locked helpers, Installed and Current, which take no lock themselves. InstallSoundSystems must
 * come first, or Installed ends the process.
 */
#include "winmm/SoundSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace winmm {
namespace {

// The systems installed and the devices chosen; both under one lock, as a choice is read
// whenever a device opens.
struct Registry {
  std::mutex lock;
  std::vector<std::unique_ptr<SoundSystem>> systems;
  std::optional<DeviceChoice> devices;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Under the registry's lock: nothing of the service works without a system.
const std::vector<std::unique_ptr<SoundSystem>>& Installed(const Registry& registry) {
  // With no systems installed, every query prints a message to standard error and aborts.
  if (registry.systems.empty()) {
    std::fputs("tk7bench: no sound system installed (winmm::InstallSoundSystems at start-up)\n",
               stderr);
    std::abort();
  }
  return registry.systems;
}

SoundSystem& SystemOfLocked(const Registry& registry, const std::string& deviceId) {
  const auto& systems = Installed(registry);
  // The search starts at index 1 because the front system is the default and is never asked to
  // claim an ID.
  for (std::size_t i = 1; i < systems.size(); ++i) {
    if (systems[i]->Claims(deviceId)) return *systems[i];
  }
  return *systems.front();
}

SoundSystem* NamedLocked(const Registry& registry) {
  const auto& systems = Installed(registry);
  const char* value = std::getenv("TK7BENCH_AUDIO");
  // Unset or empty selects the default system.
  if (value == nullptr || *value == '\0') return systems.front().get();
  std::string name = value;
  // The value is lowercased and then compared with Name() as given, so it matches only a Name
  // spelled in lowercase.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& system : systems) {
    if (name == system->Name()) return system.get();
  }
  // A value that names no system gives nullptr; callers decide what that means.
  return nullptr;
}

// Under the registry's lock: the environment decides once, at the first question.
const DeviceChoice& Current(Registry& registry) {
  if (!registry.devices) {
    SoundSystem* named = NamedLocked(registry);
    // An unknown name falls back to the default system's devices.
    registry.devices =
        (named != nullptr ? named : Installed(registry).front().get())->DefaultDevices();
  }
  return *registry.devices;
}

}  // namespace

void InstallSoundSystems(std::vector<std::unique_ptr<SoundSystem>> systems) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.systems = std::move(systems);
  // Reset so that the next question reads the environment again, against the new systems.
  registry.devices.reset();
}

bool SoundSystemsInstalled() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  return !registry.systems.empty();
}

std::vector<SoundSystem*> SoundSystems() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  std::vector<SoundSystem*> systems;
  for (const auto& system : Installed(registry)) systems.push_back(system.get());
  return systems;
}

SoundSystem& SystemOf(const std::string& deviceId) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  return SystemOfLocked(registry, deviceId);
}

DeviceChoice ChosenDevices() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // Returns a copy, so callers hold nothing inside the registry once the lock is released.
  return Current(registry);
}

DeviceChoice ChooseDevices(DeviceChoice devices) {
  // Empty IDs stand for the default device.
  if (devices.input.empty()) devices.input = kDefaultDeviceId;
  if (devices.output.empty()) devices.output = kDefaultDeviceId;
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // Output is checked before input, and the first ID whose system takes both directions gets both,
  // e.g. output "a" on an ordinary system with input "v" on such a system gives {v, v}.
  for (const std::string& id : {devices.output, devices.input}) {
    if (SystemOfLocked(registry, id).TakesBothDirections()) {
      devices = {id, id};
      break;
    }
  }
  registry.devices = devices;
  return devices;
}

SoundSystem& OutputSystem() {
  return SystemOf(ChosenDevices().output);
}

SoundSystem& InputSystem() {
  return SystemOf(ChosenDevices().input);
}

SoundSystem* SystemNamedByEnvironment() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  return NamedLocked(registry);
}

bool AudioSettingUsable(const char* program) {
  // When the setting names a system or is unset, only the first settings problem found is printed,
  // and false is returned.
  if (SystemNamedByEnvironment() != nullptr) {
    for (const SoundSystem* system : SoundSystems()) {
      const std::string problem = system->SettingsProblem();
      if (problem.empty()) continue;
      std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
      return false;
    }
    return true;
  }
  // Builds the list of accepted names. Systems [alsa, sim] print as "sim (…) or alsa (…)", and
  // three systems [a, b, c] print as "c (…), b (…) or a (…)".
  std::string takes;
  const std::vector<SoundSystem*> systems = SoundSystems();
  // Named last to first: the default system is the one said last, after "or".
  for (auto system = systems.rbegin(); system != systems.rend(); ++system) {
    if (!takes.empty()) takes += system + 1 == systems.rend() ? " or " : ", ";
    takes += std::string((*system)->Name()) + " (" + (*system)->Description() + ")";
  }
  std::fprintf(stderr, "%s: TK7BENCH_AUDIO is '%s'; it takes %s, in any case\n", program,
               std::getenv("TK7BENCH_AUDIO"), takes.c_str());
  return false;
}

void UseSoundSystem(const std::string& name) {
  for (SoundSystem* system : SoundSystems()) {
    // Goes through ChooseDevices, so the both-directions rule applies; a name that matches no
    // system changes nothing.
    if (name == system->Name()) ChooseDevices(system->DefaultDevices());
  }
}

}  // namespace winmm
