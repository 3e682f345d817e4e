// The experiment's items of the tools menu: a new experiment, another one opened, a copy saved
// that becomes the one in use, and the files opened last. The keeper does the work
// (ExperimentKeeper.h); a refusal is shown in the error box. The experiment's name is shown in the
// results window's title, and the recent files in their submenu.
#include <cstdlib>

#include "shell/ExperimentKeeper.h"
#include "shell/FormParts.h"
#include "shell/ResultsForm.h"
#include "shell/Unit1.h"
#include "vcl/OpenDialog.h"
#include "vcl/SaveDialog.h"

namespace {

constexpr const char* kExperimentFilter = "tk7bench (*.tk7exp)|*.tk7exp";

// A path as a menu shows it: the home folder as "~", and "&" doubled so it is not a shortcut.
String MenuPath(const String& path) {
  const char* home = std::getenv("HOME");
  String shown = path;
  if (home != nullptr && *home != '\0' && shown.starts_with(String(home) + "/"))
    shown = "~" + shown.substr(std::char_traits<char>::length(home));
  String escaped;
  for (const char c : shown) {
    if (c == '&') escaped += '&';
    escaped += c;
  }
  return escaped;
}

}  // namespace

void TForm1::BuildRecentExperiments() {
  for (std::size_t i = 0; i < RecentExperimentItems.size(); ++i) {
    const String name = "RecentExperiment" + std::to_string(i + 1);
    RecentExperimentItems[i] = AddItem(this, RecentExperimentsItem, name.c_str(),
                                       [this](TObject* s) { RecentExperimentItemClick(s); });
  }
}

void TForm1::ShowExperiment() {
  const std::vector<String> files = Experiment->RecentFiles();
  for (std::size_t i = 0; i < RecentExperimentItems.size(); ++i) {
    TMenuItem* item = RecentExperimentItems[i];
    item->SetVisible(i < files.size());
    item->SetCaption(i < files.size() ? "&" + std::to_string(i + 1) + " " + MenuPath(files[i])
                                      : "");
  }
  RecentExperimentsItem->SetEnabled(!files.empty());
  if (ResultsForm1 != nullptr) ResultsForm1->SetExperimentName(Experiment->Name());
}

void TForm1::NewExperimentItemClick(TObject*) {
  if (const auto refusal = Experiment->New()) Application->ShowException(*refusal);
}

void TForm1::OpenExperimentItemClick(TObject*) {
  if (ExperimentOpenDialog == nullptr) ExperimentOpenDialog = Own<TOpenDialog>();
  ExperimentOpenDialog->Title = tk7::Tr("Otevřít experiment");
  ExperimentOpenDialog->Filter = kExperimentFilter;
  ExperimentOpenDialog->FileName = "";
  if (!ExperimentOpenDialog->Execute()) return;
  if (const auto refusal = Experiment->Open(ExperimentOpenDialog->FileName))
    Application->ShowException(*refusal);
}

void TForm1::SaveExperimentAsItemClick(TObject*) {
  if (ExperimentSaveDialog == nullptr) ExperimentSaveDialog = Own<TSaveDialog>();
  ExperimentSaveDialog->Title = tk7::Tr("Uložit experiment jako");
  ExperimentSaveDialog->Filter = kExperimentFilter;
  ExperimentSaveDialog->DefaultExt = "tk7exp";
  ExperimentSaveDialog->FileName = Experiment->Path();
  if (!ExperimentSaveDialog->Execute()) return;
  if (const auto refusal = Experiment->SaveAs(ExperimentSaveDialog->FileName))
    Application->ShowException(*refusal);
}

void TForm1::RecentExperimentItemClick(TObject* Sender) {
  const std::vector<String> files = Experiment->RecentFiles();
  for (std::size_t i = 0; i < RecentExperimentItems.size() && i < files.size(); ++i) {
    if (RecentExperimentItems[i] != Sender) continue;
    if (const auto refusal = Experiment->Open(files[i])) Application->ShowException(*refusal);
    return;
  }
}
