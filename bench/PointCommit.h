// Committing a sweep's point to the experiment file as the bench does it for every point it
// measures: the run store is told, and the file is kept in step with it in one transaction. The
// file lies in a folder of its own under the system's temporary folder, on the disk.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/ExperimentFile.h"
#include "files/ExperimentSync.h"
#include "measure/RunStore.h"

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tk7bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A measured point of a series R-C network.
inline ResultPoint BenchPoint(int step) {
  ResultPoint point;
  point.timeS = 0.5 * step;
  point.frequencyHz = 20 + step;
  point.sourceV = 1.9;
  point.voltageV = 1.8;
  point.currentMa = 10.5;
  point.impedanceOhm = 171.4;
  point.phaseDeg = -54.3;
  point.resistanceOhm = 100;
  point.reactanceOhm = -139.2;
  point.meterVoltageV = 1.8;
  point.meterCurrentMa = 10.5;
  return point;
}

// Runs of 1,000 points, one after the other, each point committed as it comes.
inline void CommitPoints(benchmark::State& state) {
  BenchFolder folder;
  auto created = ExperimentFile::Create(folder.PathOf("bench.tk7exp"), {});
  if (!created.file) return state.SkipWithError(created.error->detail.c_str());
  RunStore runs;
  ExperimentSync sync(runs);
  sync.Use(created.file.get(), ExperimentSync::Holds::Everything);
  bool failed = false;
  runs.Listen(&sync, [&](const RunStore::Event& event) {
    sync.Changed(event);
    failed = failed || sync.Write();
  });
  int run = runs.Begin({});
  int step = 0;
  for (auto _ : state) {
    runs.AddPoint(run, BenchPoint(step));
    if (++step == 1000) {
      run = runs.Begin({});
      step = 0;
    }
  }
  if (failed) state.SkipWithError("a point was not written");
}
