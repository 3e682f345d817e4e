/*
 * Starts the bench: registers the built-in sound systems, then handles the command line, where a
 * parse failure, a CSV export, an unusable audio setting or a device listing each ends the program
 * before any window opens.
 */
#include <cstdio>

#include "shell/ExperimentStart.h"
#include "shell/ProgramInfo.h"
#include "shell/ProgramStart.h"
#include "vcl/Forms.h"
#include "winmm/Devices.h"
#include "winmm/SoundSystem.h"
#include "winmm/systems/SoundSystems.h"

int main(int argc, char* argv[]) {
  winmm::InstallBuiltInSoundSystems();
  TProgramCommandLine commandLine(TProgramUse::Program, kProgramName, kProgramDescription);
  if (!commandLine.Parse(argc, argv)) return commandLine.ExitStatus();
  if (const auto exported = ExportCsvIfAsked(commandLine)) return *exported;
  // Status 2 marks an unusable audio setting.
  if (!winmm::AudioSettingUsable("tk7bench")) return 2;
  if (commandLine.ListDevices()) {
    std::fputs(winmm::DeviceListText(winmm::ListDevices()).c_str(), stdout);
    return 0;
  }
  int windowArgc = 1;  // the window system gets no options of ours
  TApplication app(windowArgc, argv);
  StartProgram(commandLine);
  Application->Run();
  return 0;
}
