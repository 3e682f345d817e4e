// ALSA's wave ports: a PCM device opened for playing or recording, the open bounded in time
// (BoundedOpen.h). Internal to the ALSA sound system.
#pragma once

#include <memory>
#include <string>

#include "winmm/SoundSystem.h"
#include "winmm/alsa/BoundedOpen.h"

namespace winmm {

class AlsaWave {
 public:
  AlsaWave();  // keeps ALSA's own error printing off standard error

  // On failure *reason holds ALSA's words for it.
  MMRESULT OpenOutput(const std::string& device, const WAVEFORMATEX& format,
                      std::unique_ptr<OutputPort>* port, std::string* reason);
  MMRESULT OpenInput(const std::string& device, const WAVEFORMATEX& format,
                     std::unique_ptr<InputPort>* port, std::string* reason);

 private:
  BoundedOpen<OutputPort> outputs_;
  BoundedOpen<InputPort> inputs_;
};

}  // namespace winmm
