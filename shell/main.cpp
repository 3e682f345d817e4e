#include <cstdio>

#include "shell/Unit1.h"
#include "winmm/Devices.h"
#include "winmm/WaveBackend.h"

int main(int argc, char* argv[]) {
  TCommandLine commandLine(TCommandLineUse::Program, "tk7bench",
                           "Přístroje ke zvukové kartě a měřicí jednotce TK7 (200 mA, 1 V)");
  if (!commandLine.Parse(argc, argv)) return commandLine.ExitStatus();
  if (!winmm::AudioSettingUsable("tk7bench")) return 2;
  if (commandLine.ListDevices()) {
    std::fputs(winmm::DeviceListText(winmm::ListDevices()).c_str(), stdout);
    return 0;
  }
  TSettings settings;
  // Until the window has a place for them, the settings file's notices go to stderr.
  settings.SetOnNotice(
      [](TObject*, const String& text) { std::fprintf(stderr, "tk7bench: %s\n", text.c_str()); });
  winmm::ChooseDevices(winmm::StartingDevices(commandLine, settings));

  int windowArgc = 1;  // the window system gets no options of ours
  TApplication app(windowArgc, argv);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
