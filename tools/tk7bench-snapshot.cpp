// Runs the bench headless for a scripted while and writes what a person would see: the window as
// PNG and, on request, its controls, menu, readings, error messages and idle passes as JSON.
//
//   tk7bench-snapshot [--do ACTION]... --png FILE [--json FILE] [--input ID] [--output ID]
//                     [--virtual-card]
//
// The program starts exactly as the executable does (the devices chosen by the same options, the
// settings file and TK7BENCH_AUDIO),
// runs its own message loop and idle cycle during waits, and error boxes are recorded and
// dismissed instead of waiting for a click.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DrivenProgram.h"
#include "SnapshotReport.h"
#include "SnapshotScript.h"
#include "shell/Unit1.h"
#include "winmm/SoundSystem.h"
#include "winmm/systems/SoundSystems.h"

namespace {

// The program runs this long after the last action, so the idle cycle has redrawn the
// instruments and the window has painted before the picture is taken.
constexpr int kSettleMs = 300;

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file.flush());
}

int Run(const SnapshotOptions& options, const TProgramCommandLine& commandLine, char* program) {
  SnapshotRecord record;
  DrivenProgram driven(program, commandLine, record.messages, record.idlePasses);
  CheckActions(options.actions);
  for (const SnapshotAction& action : options.actions) PerformAction(*Form1, action, record);
  Application->RunFor(kSettleMs);

  if (!Form1->SaveScreenshot(options.pngPath)) {
    std::fprintf(stderr, "tk7bench-snapshot: cannot write %s\n", options.pngPath.c_str());
    return 1;
  }
  if (!options.jsonPath.empty() && !WriteFile(options.jsonPath, SnapshotJson(*Form1, record))) {
    std::fprintf(stderr, "tk7bench-snapshot: cannot write %s\n", options.jsonPath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  winmm::InstallBuiltInSoundSystems();
  if (!winmm::AudioSettingUsable("tk7bench-snapshot")) return 2;
  // Headless unless the caller asks for a particular window system.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TProgramCommandLine commandLine(TProgramUse::Tool, "tk7bench-snapshot", kSnapshotDescription);
  for (const TCommandLineOption& option : kSnapshotOptions) commandLine.AddOption(option);
  if (!commandLine.Parse(argc, argv)) return commandLine.ExitStatus();
  try {
    const SnapshotOptions options = MakeSnapshotOptions(
        commandLine.Values("do"), commandLine.Value("png"), commandLine.Value("json"));
    return Run(options, commandLine, argv[0]);
  } catch (const ScriptError& error) {
    return commandLine.Mistake(error.what());
  }
}
