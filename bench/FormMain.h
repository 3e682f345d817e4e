// The main of a benchmark program that times the form's own routines: off-screen windows, the
// virtual card, and the form built without its start-up, so no stream runs and nothing but the
// measured code is timed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "KernelReference.h"
#include "shell/Unit1.h"
#include "tk7/Calibration.h"
#include "winmm/systems/SoundSystems.h"

inline int RunOnForm(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TK7BENCH_AUDIO", "sim", 0);
  winmm::InstallBuiltInSoundSystems();
  benchmark::Initialize(&argc, argv);
  TApplication app(argc, argv);
  Application->Initialize();
  Form1 = Application->Own<TForm1>();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// The form's instruments as at load, but for the calibrations of start-up and a full block of a
// 1 kHz tone in the capture.
inline void FeedTone(TForm1& form) {
  form.Ammeter = {};
  form.Voltmeter = {};
  form.Source = {};
  form.Generator = {};
  form.Sweep = {};
  FillWithTone(form.Capture);
  form.Voltmeter.Calibration = tk7::kDesigned.voltmeter;
  form.Ammeter.Calibration = tk7::kDesigned.ammeter;
}
