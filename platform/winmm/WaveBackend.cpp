#include "winmm/WaveBackend.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace winmm {
namespace {

struct Choice {
  std::mutex lock;
  bool chosen = false;
  AudioSystem system = AudioSystem::Alsa;
  std::unique_ptr<Backend> backend;
};

Choice& TheChoice() {
  static Choice choice;
  return choice;
}

AudioSystem SystemFromEnvironment() {
  const char* name = std::getenv("TK7BENCH_AUDIO");
  return name != nullptr && std::strcmp(name, "sim") == 0 ? AudioSystem::Sim : AudioSystem::Alsa;
}

void Choose(Choice& choice, AudioSystem system) {
  choice.system = system;
  choice.backend = system == AudioSystem::Sim ? MakeSimBackend() : MakeAlsaBackend();
  choice.chosen = true;
}

}  // namespace

AudioSystem ChosenAudioSystem() {
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  return choice.chosen ? choice.system : SystemFromEnvironment();
}

void UseAudioSystem(AudioSystem system) {
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  if (!choice.chosen || choice.system != system) Choose(choice, system);
}

Backend& ActiveBackend() {
  Choice& choice = TheChoice();
  std::lock_guard guard(choice.lock);
  if (!choice.chosen) Choose(choice, SystemFromEnvironment());
  return *choice.backend;
}

}  // namespace winmm
