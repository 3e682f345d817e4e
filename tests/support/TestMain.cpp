// Brings up the application object headless, records error boxes instead of showing them, and
// runs the tests.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "winmm/systems/SoundSystems.h"

std::vector<String> RecordedMessages;

// The sound server's client libraries are not built with the thread sanitizer, so it cannot see
// how they synchronise their own threads and reports races inside them that are not ours.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libpulse\nrace:libpulsecommon\nrace:libasound_module_pcm_pulse\n"
         "race:libasound_module_ctl_pulse\n";
}

int main(int argc, char** argv) {
  winmm::InstallBuiltInSoundSystems();
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  Application->Initialize();
  Application->SetMessageBoxHook([](const String& text) { RecordedMessages.push_back(text); });
  Application->SetConfirmHook([](const String&) { return false; });  // never a box to wait on
  return RUN_ALL_TESTS();
}
