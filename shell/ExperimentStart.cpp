/*
 * Declares the command-line arguments for experiments, and runs the CSV export without a window:
 * it opens the named experiment, reads it, picks one run and prints that run's points to standard
 * output. Otherwise it passes the positional file to the keeper. AddExperimentArguments must be
 * called before the command line is parsed, ExportCsvIfAsked after parsing, and StartExperiment
 * only once Form1 and its keeper exist.
 */
#include "shell/ExperimentStart.h"

#include <cstdio>

#include "files/ExperimentFile.h"
#include "files/ResultsCsv.h"
#include "shell/ExperimentKeeper.h"
#include "shell/Unit1.h"

namespace {

constexpr const char* kExportCsv = "export-csv";
constexpr const char* kRun = "run";

}  // namespace

void AddExperimentArguments(TCommandLine& commandLine) {
  commandLine.SetPositional("FILE", tk7::TrNoop("soubor experimentu (.tk7exp), který se otevře"),
                            1);
  commandLine.AddOption(
      {kExportCsv, "FILE",
       tk7::TrNoop("vypíše běh experimentu FILE jako CSV na standardní výstup a skončí")});
  commandLine.AddOption(
      {kRun, "N", tk7::TrNoop("číslo běhu pro --export-csv (bez něj poslední běh)")});
}

bool ExportsCsv(const TCommandLine& commandLine) {
  return commandLine.IsSet(kExportCsv);
}

std::optional<int> ExportCsvIfAsked(const TCommandLine& commandLine) {
  if (!ExportsCsv(commandLine)) return std::nullopt;
  const String path = commandLine.Value(kExportCsv);
  const auto fail = [&commandLine](const String& reason) {
    std::fprintf(stderr, "%s: %s\n", commandLine.Name().c_str(), reason.c_str());
    return 1;
  };
  // Zero means no --run was given, so the last stored run is printed. A --run value that is not a
  // number becomes -1, so "--run x" is refused just like "--run 0".
  int wanted = 0;
  if (commandLine.IsSet(kRun)) {
    try {
      wanted = StrToInt(commandLine.Value(kRun));
    } catch (const EConvertError&) {
      wanted = -1;
    }
    if (wanted <= 0)
      return commandLine.Mistake(
          tk7::Tr("--run bere číslo běhu, ne '%1'", {commandLine.Value(kRun)}));
  }
  const auto opened = ExperimentFile::Open(path, false);
  ExperimentContents contents;
  // An error from opening skips the read, and an error from either step ends with status 1 and its
  // detail on standard error.
  std::optional<ExperimentError> error = opened.error;
  if (!error) error = opened.file->Read(contents);
  if (error) return fail(tk7::Tr("experiment nelze přečíst: %1", {error->detail}));
  const StoredRun* run = contents.runs.empty() ? nullptr : &contents.runs.back();
  // With --run N, the loop keeps the last run whose id equals N: for ids 1, 2, 3 and "--run 2" it
  // picks the second run. A file with no runs leaves run null either way.
  if (wanted > 0) {
    run = nullptr;
    for (const StoredRun& stored : contents.runs)
      if (stored.id == wanted) run = &stored;
  }
  if (run == nullptr)
    return fail(wanted > 0 ? tk7::Tr("experiment %1 nemá běh %2", {path, IntToStr(wanted)})
                           : tk7::Tr("experiment %1 nemá žádný běh", {path}));
  const std::string csv = ResultsCsvText(run->run.points);
  // A short write or a failed flush, such as to a closed pipe, counts as a failure with status 1.
  if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0)
    return fail(tk7::Tr("standardní výstup nelze zapsat"));
  return 0;
}

void StartExperiment(const TCommandLine& commandLine) {
  const std::vector<String> files = commandLine.Positional();
  // An empty path lets the keeper reopen the experiment last in use.
  Form1->Experiment->Start(files.empty() ? String() : files.front());
}
