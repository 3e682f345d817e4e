// The experiment on the command line: `tk7bench [FILE]` opens FILE (or makes it at the first
// point when there is no such file yet); without one the bench reopens the experiment it had when
// it last ran.
#pragma once

#include "vcl/CommandLine.h"

// Before the command line is read: it takes a file.
void AddExperimentArguments(TCommandLine& commandLine);
// With the window made: the experiment the command line names, else the last one, in use.
void StartExperiment(const TCommandLine& commandLine);
