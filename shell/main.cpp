#include <cstdio>

#include "shell/ExperimentStart.h"
#include "shell/ProgramInfo.h"
#include "shell/Unit1.h"
#include "winmm/Devices.h"
#include "winmm/WaveBackend.h"

int main(int argc, char* argv[]) {
  TCommandLine commandLine(TCommandLineUse::Program, kProgramName, kProgramDescription);
  AddExperimentArguments(commandLine);
  if (!commandLine.Parse(argc, argv)) return commandLine.ExitStatus();
  if (const auto exported = ExportCsvIfAsked(commandLine)) return *exported;
  if (!winmm::AudioSettingUsable("tk7bench")) return 2;
  if (commandLine.ListDevices()) {
    std::fputs(winmm::DeviceListText(winmm::ListDevices()).c_str(), stdout);
    return 0;
  }
  int windowArgc = 1;  // the window system gets no options of ours
  TApplication app(windowArgc, argv);
  Application->Initialize();
  // The application owns the settings file; the window shows what it has to say.
  winmm::ChooseDevices(winmm::StartingDevices(commandLine, Application->Settings()));
  StartLanguage(commandLine);
  Application->CreateForm(Form1);
  if (commandLine.PowerSaving()) Form1->UsePowerSaving(true);
  StartExperiment(commandLine);
  Application->Run();
  return 0;
}
