// The experiment in use and its file: it listens to the run store and writes every change as it
// comes, so each point is in the file when it is measured (and the block logger's rows beside
// them). Always on: with no file chosen the experiment's file is made in the bench's data folder
// ($XDG_DATA_HOME/tk7bench/) at its first point, and the next start reopens the experiment in
// use when the bench last ran. A file that cannot be the experiment, a file opened read-only and
// a write that fails are told once, in a message of its own, never inside a sound device's
// notification; what could not be written waits in the store and is written when writing works
// again (tried every few seconds) or saved elsewhere with "save as".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "files/BlockLog.h"
#include "files/ExperimentFile.h"
#include "files/ExperimentSync.h"
#include "measure/RunStore.h"
#include "vcl/Vcl.h"

class TExperimentKeeper {
 public:
  // `owner` owns the keeper's timer; `runs` must outlive the keeper.
  TExperimentKeeper(TComponent& owner, RunStore& runs);
  ~TExperimentKeeper();
  TExperimentKeeper(const TExperimentKeeper&) = delete;
  TExperimentKeeper& operator=(const TExperimentKeeper&) = delete;

  // At start: the file named on the command line (an experiment to open, or one to make at its
  // first point when there is no such file), else the experiment in use when the bench last ran.
  void Start(const String& commandLinePath);

  // A new experiment: the runs go from the store, and its file is made at its first point. Refused
  // with the message while the experiment in use has changes that could not be written.
  std::optional<String> New();
  // `path` in place of the experiment in use. A file that cannot be an experiment is named in a
  // message and left as it was, and the bench goes on with a new experiment.
  std::optional<String> Open(const String& path);
  // A copy of the experiment at `path` (made through the file's own backup, then everything that
  // waited) becomes the experiment in use; the message when it cannot be made, and the
  // experiment in use stays as it was.
  std::optional<String> SaveAs(const String& path);
  // Every run of the experiment at `path` as reference runs: read-only, never written here.
  std::optional<String> AddReferences(const String& path);
  // Writes what waits now (the timer does it every few seconds while writing fails).
  void Retry();

  // The experiment's name as the bench shows it: its title, else its file's name without the
  // extension, else "nový experiment".
  String Name() const;
  // The file in use, or where it will be made at its first point; empty before that is known.
  String Path() const;
  bool ReadOnly() const;
  // Something measured is not in the file yet.
  bool Waiting() const { return sync_.Waiting() && runs_.OwnRunCount() > 0; }
  // The files opened last, newest first (at most five).
  std::vector<String> RecentFiles() const;

  // The name, the path or the recent files changed.
  std::function<void()> OnChange;

  // The block logger started writing to `csvPath`, and wrote a row: they go to the file too.
  void LogStarted(const String& csvPath);
  void LogRow(const BlockLogLine& line);

 private:
  void StoreChanged(const RunStore::Event& event);
  void Write();
  // Makes the file of a new experiment at path_ (or in the data folder) and writes to it.
  std::optional<ExperimentError> MakeFile();
  void Use(std::unique_ptr<ExperimentFile> file, ExperimentSync::Holds holds);
  void Load(std::unique_ptr<ExperimentFile> file, ExperimentContents contents);
  void StartNew(const String& path);
  std::optional<String> UnwrittenChanges() const;
  void Remember(const String& path);
  void Tell(const String& message);
  void HandleNotice(TMessage& message);

  TComponent& owner_;
  RunStore& runs_;
  std::unique_ptr<ExperimentFile> file_;
  ExperimentSync sync_;
  String path_;                // of the file, or where it is to be made; empty: in the data folder
  String title_;               // the file's own title, if it has one
  bool loading_ = false;       // the store is being filled from a file: nothing to write
  bool makeFailed_ = false;    // the file could not be made; told once
  bool toldReadOnly_ = false;  // that runs measured now are not in the read-only file
  TTimer* retryTimer_ = nullptr;
  HWND noticeWindow_ = NullHwnd;
  std::vector<String> messages_;  // waiting to be shown
};

// Where the bench keeps experiments no one chose a file for: $XDG_DATA_HOME/tk7bench, else
// ~/.local/share/tk7bench.
String ExperimentDataFolder();
