// A run's points written to a CSV file the user named, as the results window's export and the
// snapshot tool write them, with the user's message when it fails.
#pragma once

#include <optional>

#include "measure/RunStore.h"
#include "vcl/SysUtils.h"

// Empty when done, otherwise the message to show.
std::optional<String> ExportRunCsv(const SweepRun& run, const String& path);
// The experiment's own run added last; a message when there is none.
std::optional<String> ExportLastRunCsv(const RunStore& runs, const String& path);
