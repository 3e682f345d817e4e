/*
 * Wraps the CSV writer so that a failure comes back as a translated message carrying the writer's
 * error, and nullopt means the file was written.
 */
#include "shell/RunExport.h"

#include "files/ResultsCsv.h"
#include "vcl/Translation.h"

std::optional<String> ExportRunCsv(const SweepRun& run, const String& path) {
  if (const auto error = WriteResultsCsv(path, run))
    return tk7::Tr("CSV se nepodařilo uložit: %1", {*error});
  return std::nullopt;
}

std::optional<String> ExportLastRunCsv(const RunStore& runs, const String& path) {
  const std::optional<int> last = runs.LastRun();
  if (!last) return tk7::Tr("Není vybrán žádný běh.");
  return ExportRunCsv(runs.Find(*last)->run, path);
}
