// The results window of the tools menu: a view of the experiment's runs named after it, made when
// first needed, shown by its menu item and whenever a sweep's run has ended with points, from a
// message of its own, never inside a sound device's notification.
#include "shell/ExperimentKeeper.h"
#include "shell/ResultsForm.h"
#include "shell/Unit1.h"

TResultsForm* TForm1::ResultsWindow() {
  if (ResultsForm1 == nullptr) {
    ResultsForm1 = Own<TResultsForm>(Runs);
    ResultsForm1->SetName("ResultsForm1");
    ResultsForm1->SetExperimentName(Experiment->Name());
    ResultsForm1->OnAddReferences = [this](const String& path) {
      return Experiment->AddReferences(path);
    };
  }
  return ResultsForm1;
}

// Brought before the bench also when it is open already, behind it.
void TForm1::ResultsItemClick(TObject*) {
  ResultsWindow()->BringToFront();
}

// A sweep's run ends with the sweep (or, stopped before its first step's outcome, when that
// comes): the user sees the result at once, and the bench goes on measuring.
void TForm1::WatchRuns() {
  Runs.Listen(this, [this](const RunStore::Event& event) {
    if (event.change == RunStore::Change::Ended) PostMessage(noticeWindow_, kRunEndedNotice, 0, 0);
  });
}
