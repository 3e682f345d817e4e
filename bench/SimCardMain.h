// The main of a benchmark program on the virtual sound card: off-screen windows, the virtual card
// as the wave service, and the application alive for the whole run, as the streams need its
// message loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "vcl/Vcl.h"
#include "winmm/SoundSystem.h"
#include "winmm/systems/SoundSystems.h"

inline int RunOnSimCard(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  winmm::InstallBuiltInSoundSystems();
  winmm::UseSoundSystem("sim");
  TApplication app(argc, argv);
  Application->Initialize();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
