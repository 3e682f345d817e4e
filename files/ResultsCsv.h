// A run's points as a CSV file: UTF-8, one header line of the columns' names, one line per step,
// "." as the decimal point, empty fields for values that are empty and the gap's reason last.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measure/SweepRun.h"

// The header line's fields, without the line's end: "time_s,frequency_Hz,...,note".
std::string ResultsCsvHeader();

std::string ResultsCsvText(const std::vector<ResultPoint>& points);

// Replaces `path` with the run's CSV in one step (see WriteFileAtomically). Empty when done,
// otherwise "PATH: reason"; the run is not touched either way.
std::optional<std::string> WriteResultsCsv(const std::string& path, const SweepRun& run);
