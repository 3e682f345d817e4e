/*
 * Ties the run store's experiment to a file: it starts from the command line or the last
 * experiment, and opens, creates, saves under another name and loads reference runs. It listens to
 * the store, makes the file with the first point, typed note or log row, and passes changes to the
 * sync object, which writes them. While making or writing fails, a timer retries. Messages are
 * queued and posted to a hidden window, and the experiment in use is remembered in the settings.
 */
#include "shell/ExperimentKeeper.h"

#include <ctime>
#include <filesystem>
#include <utility>

#include "shell/SettingsKeys.h"
#include "shell/SweepRecording.h"
#include "vcl/CommandLine.h"

namespace fs = std::filesystem;

namespace {

// Posted to the keeper's notice window: a message waits to be shown.
constexpr UINT kExperimentNotice = 0x0400 + 0x3CA;
// While writing fails, it is tried again this often.
constexpr int kRetryMs = 3000;

// A file's name without its folder and extension: how an experiment is called.
String StemOf(const String& path) {
  return fs::path(path).stem().string();
}

String Absolute(const String& path) {
  std::error_code ignored;
  // When fs::absolute fails, its result is empty and the path is kept as given. Either way,
  // lexical normalisation turns "a/./b/../c" into "a/c".
  const fs::path absolute = fs::absolute(path, ignored);
  return (absolute.empty() ? fs::path(path) : absolute).lexically_normal().string();
}

// A new file's name in the data folder, after the moment it is made: the experiments of a class
// sort by their time.
String NewFileInDataFolder() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  const fs::path folder = ExperimentDataFolder();
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  fs::path path = folder / (String("experiment-") + stamp + String(kExperimentExtension));
  // Files made within the same second get "-2", "-3" and so on before the extension, until a name
  // is free.
  for (int n = 2; fs::exists(path, ignored); ++n)
    path = folder /
           (String("experiment-") + stamp + "-" + std::to_string(n) + String(kExperimentExtension));
  return path.string();
}

const char* const kKeptInMemory = tk7::TrNoop(
    "Naměřené body zůstávají v programu a zapíší se, jakmile to půjde; jinam je uložíte "
    "příkazem „Uložit experiment jako…“.");

// Why a file is not the experiment, in the user's words.
String RefusalText(const String& path, const ExperimentError& error) {
  const String name = fs::path(path).filename().string();
  String why;
  // Each known problem has its own sentence; any other falls to the default, which shows the
  // error's detail. Every refusal ends by saying the file stays unchanged.
  switch (error.problem) {
    case ExperimentProblem::Missing:
      why = tk7::Tr("Experiment „%1“ nebyl nalezen.", {name});
      break;
    case ExperimentProblem::NotExperiment:
      why = tk7::Tr("Soubor „%1“ není experiment programu tk7bench.", {name});
      break;
    case ExperimentProblem::Newer:
      why = tk7::Tr("Experiment „%1“ je z novější verze programu (verze souboru %2).",
                    {name, error.detail});
      break;
    case ExperimentProblem::Damaged:
      why = tk7::Tr("Experiment „%1“ je poškozený: %2", {name, error.detail});
      break;
    default:
      why = tk7::Tr("Experiment „%1“ nelze otevřít: %2", {name, error.detail});
      break;
  }
  return why + " " + tk7::Tr("Soubor zůstává beze změny.");
}

}  // namespace

String ExperimentDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is an absolute path. Otherwise, or when it is unset, the
  // folder goes under HOME's .local/share, and with no HOME that path is relative.
  if (data != nullptr && *data == '/') return (fs::path(data) / "tk7bench").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home != nullptr ? home : "") / ".local/share/tk7bench").string();
}

TExperimentKeeper::TExperimentKeeper(TComponent& owner, RunStore& runs)
    : owner_(owner), runs_(runs), sync_(runs) {
  // The hidden window receives the notices Tell posts; the retry timer stays off until making or
  // writing fails.
  noticeWindow_ = AllocateHWnd([this](TMessage& message) { HandleNotice(message); });
  retryTimer_ = owner_.Own<TTimer>();
  retryTimer_->SetInterval(kRetryMs);
  retryTimer_->SetEnabled(false);
  retryTimer_->OnTimer = [this](TObject*) { Retry(); };
  runs_.Listen(this, [this](const RunStore::Event& event) { StoreChanged(event); });
}

TExperimentKeeper::~TExperimentKeeper() {
  // Stops listening first, then detaches the sync object so it points to no file when file_ is
  // destroyed after this body.
  runs_.Unlisten(this);
  sync_.Use(nullptr, ExperimentSync::Holds::WhatWasDone);
  DeallocateHWnd(noticeWindow_);
}

// ------------------------------------------------------------------------- start, new, open

void TExperimentKeeper::Start(const String& commandLinePath) {
  // A command-line path is made absolute first; with none, the experiment last remembered is
  // reopened.
  const String path = !commandLinePath.empty()
                          ? Absolute(commandLinePath)
                          : Application->Settings().ReadString(SettingsKey::Experiment::Last, "");
  if (path.empty()) return;  // a new experiment, made at its first point
  std::error_code ignored;
  // A file named on the command line that is not there yet is made there; the last experiment
  // gone (the user removed it) leaves a new one.
  if (!fs::exists(path, ignored)) return StartNew(commandLinePath.empty() ? "" : path);
  auto opened = ExperimentFile::Open(path, true);
  ExperimentContents contents;
  // Failing to open and failing to read are handled alike: the user is told why and a new
  // experiment starts with an empty path, so later writing goes to a new file in the data folder,
  // not the refused one.
  std::optional<ExperimentError> error = opened.error;
  if (!error) error = opened.file->Read(contents);
  if (error) {
    Tell(RefusalText(path, *error) + " " + tk7::Tr("Začíná nový experiment."));
    return StartNew("");
  }
  Load(std::move(opened.file), std::move(contents));
}

std::optional<String> TExperimentKeeper::New() {
  if (auto refusal = UnwrittenChanges()) return refusal;
  StartNew("");
  return std::nullopt;
}

std::optional<String> TExperimentKeeper::Open(const String& path) {
  if (file_ && file_->IsAt(path)) return std::nullopt;  // in use already
  // Unwritten runs block the switch before anything is read, so the current experiment stays as it
  // was.
  if (auto refusal = UnwrittenChanges()) return refusal;
  const String absolute = Absolute(path);
  auto opened = ExperimentFile::Open(absolute, true);
  ExperimentContents contents;
  std::optional<ExperimentError> error = opened.error;
  if (!error) error = opened.file->Read(contents);
  // The refusal is returned rather than told, for the caller to show; a new experiment has still
  // replaced the old one.
  if (error) {
    StartNew("");
    return RefusalText(absolute, *error) + " " + tk7::Tr("Začíná nový experiment.");
  }
  Load(std::move(opened.file), std::move(contents));
  return std::nullopt;
}

void TExperimentKeeper::Load(std::unique_ptr<ExperimentFile> file, ExperimentContents contents) {
  std::vector<std::pair<int, SweepRun>> runs;
  runs.reserve(contents.runs.size());
  for (StoredRun& stored : contents.runs) runs.emplace_back(stored.id, std::move(stored.run));
  // loading_ makes StoreChanged ignore the events raised while the store is filled, so loaded runs
  // are neither written back nor taken as a first point.
  loading_ = true;
  runs_.StartExperiment(std::move(contents.header.notes), contents.lastRunId, std::move(runs));
  loading_ = false;
  path_ = file->Path();
  title_ = contents.header.title;
  makeFailed_ = false;
  Use(std::move(file), ExperimentSync::Holds::Everything);
  Remember(path_);
  // A read-only file is still used and remembered. The user is told here, and once more at the
  // first run added to it (StoreChanged).
  if (!file_->Writable()) {
    const String name = fs::path(path_).filename().string();
    Tell(file_->WhyReadOnly() == ExperimentFile::ReadOnlyReason::InUse
             ? tk7::Tr("Experiment „%1“ právě zapisuje jiný program: je otevřen jen pro čtení.",
                       {name})
             : tk7::Tr("Do experimentu „%1“ nelze zapisovat: je otevřen jen pro čtení.", {name}));
  }
  if (OnChange) OnChange();
}

void TExperimentKeeper::StartNew(const String& path) {
  Use(nullptr, ExperimentSync::Holds::Nothing);
  // path_ may name a file not made yet (a command-line path), where MakeFile later creates it;
  // empty means the data folder.
  path_ = path;
  title_.clear();
  makeFailed_ = false;
  loading_ = true;
  runs_.StartExperiment();
  loading_ = false;
  Application->Settings().DeleteKey(SettingsKey::Experiment::Last);
  if (OnChange) OnChange();
}

std::optional<String> TExperimentKeeper::UnwrittenChanges() const {
  if (!Waiting()) return std::nullopt;
  return tk7::Tr(
      "Experiment „%1“ má naměřené běhy, které se nepodařilo zapsat. Uložte jej nejprve příkazem "
      "„Uložit experiment jako…“.",
      {Name()});
}

// ------------------------------------------------------------------------- save as, references

std::optional<String> TExperimentKeeper::SaveAs(const String& path) {
  const String target = Absolute(path);
  // With no file yet, path_ is set to the target for MakeFile and restored if making fails, so the
  // experiment keeps its earlier name.
  if (!file_) {
    const String before = std::exchange(path_, target);
    if (const auto error = MakeFile()) {
      path_ = before;
      return tk7::Tr("Experiment se nepodařilo uložit: %1", {error->detail});
    }
    Write();
    return std::nullopt;
  }
  if (file_->IsAt(target)) {
    Write();
    return std::nullopt;
  }
  // Otherwise the file is copied, the copy is opened and used in place of the original, and only
  // then are the pending changes written into it. A failure before the switch leaves the file in
  // use as it was.
  if (const auto error = file_->CopyTo(target))
    return tk7::Tr("Experiment se nepodařilo uložit: %1", {error->detail});
  auto copy = ExperimentFile::Open(target, true);
  if (!copy.file) return tk7::Tr("Experiment se nepodařilo uložit: %1", {copy.error->detail});
  path_ = target;
  Use(std::move(copy.file), ExperimentSync::Holds::WhatWasDone);
  Remember(path_);
  Write();
  if (OnChange) OnChange();
  return std::nullopt;
}

std::optional<String> TExperimentKeeper::AddReferences(const String& path) {
  const String absolute = Absolute(path);
  const auto opened = ExperimentFile::Open(absolute, false);
  ExperimentContents contents;
  std::optional<ExperimentError> error = opened.error;
  if (!error) error = opened.file->Read(contents);
  // Reference runs are only added, each with the source path and its ID there; an unreadable file,
  // or one without runs, adds nothing.
  if (error) return tk7::Tr("Srovnávací běhy nelze načíst.") + " " + RefusalText(absolute, *error);
  if (contents.runs.empty())
    return tk7::Tr("Experiment „%1“ nemá žádné běhy.", {fs::path(absolute).filename().string()});
  for (StoredRun& stored : contents.runs)
    runs_.AddReference(std::move(stored.run), absolute, stored.id);
  return std::nullopt;
}

// ------------------------------------------------------------------------- writing

void TExperimentKeeper::StoreChanged(const RunStore::Event& event) {
  if (loading_) return;
  sync_.Changed(event);
  if (event.id < 0) return;  // a reference run is not written
  if (!file_ && !makeFailed_) {
    // The file is made with the experiment's first point (a run enters the store with it), or the
    // first note typed.
    const bool measured = event.change == RunStore::Change::Added;
    const bool noted = event.change == RunStore::Change::NotesChanged && !runs_.Notes().empty();
    if (!measured && !noted) return;
    if (const auto error = MakeFile()) {
      Tell(tk7::Tr("Soubor experimentu nelze vytvořit: %1", {error->detail}) + " " +
           tk7::Tr(kKeptInMemory));
    }
  }
  // std::exchange sets the flag and yields its old value, so the read-only notice comes once per
  // file in use; Use resets it.
  if (file_ && !file_->Writable() && event.change == RunStore::Change::Added &&
      !std::exchange(toldReadOnly_, true)) {
    Tell(
        tk7::Tr("Experiment je otevřen jen pro čtení, nové běhy se do něj nezapisují. Uložte "
                "jej příkazem „Uložit experiment jako…“."));
  }
  Write();
}

void TExperimentKeeper::Write() {
  if (file_) {
    if (const auto error = sync_.Write())
      Tell(tk7::Tr("Experiment se nepodařilo zapsat: %1", {error->detail}) + " " +
           tk7::Tr(kKeptInMemory));
  }
  // The retry timer runs exactly while making the file has failed or the sync object reports
  // failing, and stops once both clear.
  retryTimer_->SetEnabled(makeFailed_ || sync_.Failing());
}

void TExperimentKeeper::Retry() {
  // MakeFile's error is dropped: it was told when it first failed, and makeFailed_ keeps the timer
  // going.
  if (!file_ && makeFailed_) MakeFile();  // its failure was told already
  Write();
}

std::optional<ExperimentError> TExperimentKeeper::MakeFile() {
  const String path = path_.empty() ? NewFileInDataFolder() : path_;
  ExperimentHeader header{"", runs_.Notes(), WallClockMs(), ProgramVersion()};
  auto made = ExperimentFile::Create(path, header);
  // On failure path_ stays as it was, so the next retry aims at the same target, or at a fresh
  // data-folder name when path_ is empty.
  if (!made.file) {
    makeFailed_ = true;
    return made.error;
  }
  makeFailed_ = false;
  path_ = path;
  Use(std::move(made.file), ExperimentSync::Holds::Nothing);
  Remember(path_);
  if (OnChange) OnChange();
  return std::nullopt;
}

void TExperimentKeeper::Use(std::unique_ptr<ExperimentFile> file, ExperimentSync::Holds holds) {
  sync_.Use(file.get(), holds);
  file_ = std::move(file);  // the file in use before goes only now that nothing points to it
  toldReadOnly_ = false;
}

void TExperimentKeeper::LogStarted(const String& csvPath) {
  sync_.LogStarted(WallClockMs(), csvPath);
}

void TExperimentKeeper::LogRow(const BlockLogLine& line) {
  sync_.LogRow(line);
  if (!file_ && !makeFailed_) {
    if (const auto error = MakeFile())
      Tell(tk7::Tr("Soubor experimentu nelze vytvořit: %1", {error->detail}) + " " +
           tk7::Tr(kKeptInMemory));
  }
  Write();
}

// ------------------------------------------------------------------------- names

String TExperimentKeeper::Name() const {
  if (!title_.empty()) return title_;
  if (!path_.empty()) return StemOf(path_);
  return tk7::Tr("nový experiment");
}

String TExperimentKeeper::Path() const {
  return path_;
}

bool TExperimentKeeper::ReadOnly() const {
  return file_ && !file_->Writable();
}

std::vector<String> TExperimentKeeper::RecentFiles() const {
  std::vector<String> files;
  const TSettings& settings = Application->Settings();
  for (int i = 1; i <= SettingsKey::Experiment::kRecentCount; ++i) {
    const String path = settings.ReadString(SettingsKey::Experiment::Recent(i), "");
    if (!path.empty()) files.push_back(path);
  }
  return files;
}

// The experiment in use is the one the next start reopens, and the newest of the recent files.
void TExperimentKeeper::Remember(const String& path) {
  // Example: recent A, B, C and Remember(B) give B, A, C. The list is cut to kRecentCount, and
  // keys past its end are deleted so no stale entry remains.
  std::vector<String> files = RecentFiles();
  std::erase(files, path);
  files.insert(files.begin(), path);
  files.resize(std::min<std::size_t>(files.size(), SettingsKey::Experiment::kRecentCount));
  TSettings& settings = Application->Settings();
  settings.WriteString(SettingsKey::Experiment::Last, path);
  for (int i = 1; i <= SettingsKey::Experiment::kRecentCount; ++i) {
    const auto index = static_cast<std::size_t>(i - 1);
    if (index < files.size())
      settings.WriteString(SettingsKey::Experiment::Recent(i), files[index]);
    else
      settings.DeleteKey(SettingsKey::Experiment::Recent(i));
  }
}

// ------------------------------------------------------------------------- messages

void TExperimentKeeper::Tell(const String& message) {
  // Only a notice is posted, so the queued messages show later from the message loop, not inside
  // the store event or file call that found them.
  messages_.push_back(message);
  PostMessage(noticeWindow_, kExperimentNotice, 0, 0);
}

void TExperimentKeeper::HandleNotice(TMessage& message) {
  if (message.Msg != kExperimentNotice) return;
  // The queue is swapped out before showing, so one notice shows all messages queued so far, later
  // notices find it empty, and messages told meanwhile wait in a fresh queue.
  for (const String& text : std::exchange(messages_, {})) Application->ShowException(text);
}
