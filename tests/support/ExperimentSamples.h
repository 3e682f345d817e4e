// Runs and experiment files for the tests of the experiment: points of a series R-C sweep with
// gaps and empty readings among them, files made with them, and the checks that a file holds
// what was written, exactly.
#pragma once

#include <string>

#include "files/ExperimentFile.h"
#include "measure/RunStore.h"

// A step of a sweep; every seventh a gap, every fifth without a phase.
ResultPoint SamplePoint(int step);
// A run of `points` steps, with a note, times and a setup of its own.
SweepRun SampleRun(const std::string& name, int points);
// A new experiment file at `path` with `runs` runs (ids 1, 2, ...) of `points` points each,
// closed again; its path.
std::string MakeExperimentFile(const std::string& path, int runs, int points);

void ExpectSamePoint(const ResultPoint& a, const ResultPoint& b);
void ExpectSameRun(const SweepRun& a, const SweepRun& b);
// What the file holds, read through a connection that cannot write.
ExperimentContents ContentsOf(const std::string& path);
// The file holds the store's own runs (ids, headers, points) and its notes.
void ExpectFileHolds(const std::string& path, const RunStore& runs);
// PRAGMA integrity_check's verdict: "ok" for a whole file.
std::string IntegrityOf(const std::string& path);
