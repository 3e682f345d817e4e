// The experiment on the command line: `tk7bench [FILE]` opens FILE (or makes it at the first
// point when there is no such file yet); without one the bench reopens the experiment it had when
// it last ran. `tk7bench --export-csv FILE [--run N]` writes run N of the experiment FILE (its
// last run by default) to standard output as the results window's CSV export writes it, without
// a window, for graders' scripts.
#pragma once

#include <optional>

#include "vcl/CommandLine.h"

// Before the command line is read: it takes a file, and the export's options.
void AddExperimentArguments(TCommandLine& commandLine);
// --export-csv was given: the run needs no window.
bool ExportsCsv(const TCommandLine& commandLine);
// After it was read: when --export-csv asks for it, writes the CSV and returns the exit status
// (0, or 1 with the reason on standard error); nothing when not asked.
std::optional<int> ExportCsvIfAsked(const TCommandLine& commandLine);
// With the window made: the experiment the command line names, else the last one, in use.
void StartExperiment(const TCommandLine& commandLine);
