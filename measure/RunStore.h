// The runs of the experiment in use: the session's sweeps as they are measured, the runs it
// reopened, and runs of other experiments added for comparison. Every window only views it and
// every exporter reads it; whoever changes a run changes it here, and whoever shows or keeps the
// runs listens for the change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "measure/SweepRun.h"

class RunStore {
 public:
  struct Entry {
    int id = 0;  // 1, 2, ... in the order the experiment's runs were added; names an unnamed run
    SweepRun run;
    bool running = false;    // its sweep has not ended yet
    bool reference = false;  // a run of another experiment, shown for comparison only
    std::string origin;      // where a reference run came from (a file)
    int originId = 0;        // a reference run's number there
  };

  // Cleared: every run was removed, or replaced by those Entries() now holds.
  enum class Change { Added, PointAdded, Ended, Renamed, Noted, Removed, Cleared, NotesChanged };
  struct Event {
    Change change;
    int id = 0;             // the run concerned; 0 for Cleared and NotesChanged
    std::size_t point = 0;  // PointAdded: the index of the new point
  };
  using Listener = std::function<void(const Event&)>;

  // A sweep begins a run of the experiment; its points follow as they are measured. The id
  // continues the experiment's numbering (after the highest id it has had).
  int Begin(SweepRun run);
  // A run that is already complete (reopened from a file): it keeps the id it had there, when
  // that is free, else it takes the next.
  int AddFinished(SweepRun run, int id = 0);
  // A run of another experiment, read-only: points, names and notes are not changed through the
  // store, and it is not part of the experiment. `originId` is its number there.
  int AddReference(SweepRun run, std::string origin, int originId = 0);

  // A step's point, measured or a gap, in order. A run's last point may come after its end: the
  // sweep ended while its last step still waited for its block.
  void AddPoint(int id, ResultPoint point);
  void End(int id, std::int64_t endedMs);
  void Rename(int id, std::string name);
  void SetNote(int id, std::string note);
  void Remove(int id);
  // Removes every run, references included.
  void Clear();
  // Another experiment in use: every run goes, `runs` (complete, with their ids) come in their
  // place, told as one Cleared; its notes are `notes` and its next run is numbered after `lastId`
  // (or after the highest id of `runs`).
  void StartExperiment(std::string notes = {}, int lastId = 0,
                       std::vector<std::pair<int, SweepRun>> runs = {});

  // The notes of the experiment as a whole.
  const std::string& Notes() const { return notes_; }
  void SetNotes(std::string notes);

  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(int id) const;
  // The experiment's own run added last; empty when there is none.
  std::optional<int> LastRun() const;
  // The highest id the experiment's runs have had; the next run takes the one after it.
  int LastId() const { return lastId_; }
  // The number of the experiment's own runs (references not counted).
  int OwnRunCount() const;

  // `owner` names the listener for Unlisten; listeners are told in the order they listened.
  void Listen(const void* owner, Listener listener);
  void Unlisten(const void* owner);

 private:
  Entry* FindOwn(int id);
  int Insert(int id, SweepRun run, Entry entry);
  void Tell(const Event& event);

  std::vector<Entry> entries_;
  std::string notes_;
  int lastId_ = 0;  // of the experiment's own runs
  int lastReferenceId_ = 0;
  std::vector<std::pair<const void*, Listener>> listeners_;
};
