// The results window of the tools menu: a view of the experiment's runs, made when first needed,
// shown by its menu item and whenever a sweep's run has ended with points, from a message of its
// own, never inside a sound device's notification.
#include "shell/ResultsForm.h"
#include "shell/Unit1.h"

namespace {

// Posted to the form's notice window: a run has ended.
constexpr UINT kRunEndedNotice = 0x0400 + 0x3C8;

}  // namespace

TResultsForm* TForm1::ResultsWindow() {
  if (ResultsForm1 == nullptr) {
    ResultsForm1 = Own<TResultsForm>(Runs);
    ResultsForm1->SetName("ResultsForm1");
  }
  return ResultsForm1;
}

void TForm1::ResultsItemClick(TObject*) {
  ResultsWindow()->Show();
}

// A sweep's run ends with the sweep (or, stopped before its first step's outcome, when that
// comes): the user sees the result at once, and the bench goes on measuring.
void TForm1::WatchRuns() {
  resultsNotice_ = AllocateHWnd([this](TMessage& message) { HandleResultsNotice(message); });
  Runs.Listen(this, [this](const RunStore::Event& event) {
    if (event.change == RunStore::Change::Ended) PostMessage(resultsNotice_, kRunEndedNotice, 0, 0);
  });
}

void TForm1::HandleResultsNotice(TMessage& message) {
  if (message.Msg == kRunEndedNotice) ResultsWindow()->Show();
}
