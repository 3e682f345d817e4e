/*
 * Installs ALSA and the virtual card together; a second call returns early because systems are
 * already installed.
 */
#include "winmm/systems/SoundSystems.h"

#include "winmm/SoundSystem.h"
#include "winmm/alsa/AlsaSystem.h"
#include "winmm/sim/SimSystem.h"

namespace winmm {

void InstallBuiltInSoundSystems() {
  if (SoundSystemsInstalled()) return;
  std::vector<std::unique_ptr<SoundSystem>> systems;
  systems.push_back(MakeAlsaSystem());
  systems.push_back(MakeSimSystem());
  InstallSoundSystems(std::move(systems));
}

}  // namespace winmm
