// How the program starts, for its executable and for the tools that drive it in place of a
// person: the command line they share, the devices and the language a run starts on, and
// StartProgram, which brings the window up on them.
#pragma once

#include "vcl/CommandLine.h"
#include "vcl/Settings.h"
#include "vcl/Translation.h"
#include "winmm/Devices.h"

// The program opens a window and can list the devices; a tool runs headless.
enum class TProgramUse { Program, Tool };

// The options the program and its tools take alike; a tool adds its own before Parse.
//
//   tk7bench [--input ID] [--output ID] [--virtual-card] [--power-saving] [--language cs|en]
//            [FILE] | --export-csv FILE [--run N] | --list-devices | --help | --version
//
// The program alone takes an experiment file and --export-csv (shell/ExperimentStart.h). For the
// program, reading also ends the run (status 1) when there is no display to open the window on
// and the devices are not merely to be listed nor a run exported.
class TProgramCommandLine : public TCommandLine {
 public:
  TProgramCommandLine(TProgramUse Use, const String& Name, const String& Description);

  bool ListDevices() const;
  // Empty: not given.
  String InputDevice() const;
  String OutputDevice() const;
  bool VirtualCard() const;
  // The idle cycle waits for messages in this run, whatever the settings file says.
  bool PowerSaving() const;
  String Language() const;  // "cs", "en", or empty when not given

 protected:
  bool CheckValues(int* Status) const override;

 private:
  TProgramUse use_;
};

// The devices a run starts with: the virtual card when --virtual-card or TK7BENCH_AUDIO=sim asks
// for it; otherwise for each direction --input/--output, else the settings file's
// devices/input and devices/output, else the sound system's default.
winmm::DeviceChoice StartingDevices(const TProgramCommandLine& commandLine,
                                    const TSettings& settings);
// What a run starts in: the command line's --language, else the language stored with the menu,
// else the locale's.
TLanguage StartingLanguage(const TProgramCommandLine& commandLine, const TSettings& settings);

// With the application object made: the application's settings file read, the starting devices
// and language put in force (without the language's catalogue the run goes on in Czech and says
// so on stderr), the main window made, power saving as the command line asks, and the experiment
// it names (else the one in use last) reopened. The window shows what the settings file has to
// say.
void StartProgram(const TProgramCommandLine& commandLine);
