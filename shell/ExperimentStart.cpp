#include "shell/ExperimentStart.h"

#include "shell/ExperimentKeeper.h"
#include "shell/Unit1.h"

void AddExperimentArguments(TCommandLine& commandLine) {
  commandLine.SetPositional("FILE", tk7::TrNoop("soubor experimentu (.tk7exp), který se otevře"),
                            1);
}

void StartExperiment(const TCommandLine& commandLine) {
  const std::vector<String> files = commandLine.Positional();
  Form1->Experiment->Start(files.empty() ? String() : files.front());
}
