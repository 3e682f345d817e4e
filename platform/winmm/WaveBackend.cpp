#include "winmm/WaveBackend.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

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

// The system TK7BENCH_AUDIO names, ALSA when it is not set or empty; nothing when it names none.
std::optional<AudioSystem> SystemNamed() {
  const char* value = std::getenv("TK7BENCH_AUDIO");
  std::string name = value == nullptr || *value == '\0' ? "alsa" : value;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name == "sim") return AudioSystem::Sim;
  if (name == "alsa") return AudioSystem::Alsa;
  return std::nullopt;
}

AudioSystem SystemFromEnvironment() {
  return SystemNamed().value_or(AudioSystem::Alsa);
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

bool AudioSettingUsable(const char* program) {
  if (SystemNamed()) return true;
  std::fprintf(stderr,
               "%s: TK7BENCH_AUDIO is '%s'; it takes sim (the virtual sound card) or alsa (the "
               "sound card), in any case\n",
               program, std::getenv("TK7BENCH_AUDIO"));
  return false;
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
