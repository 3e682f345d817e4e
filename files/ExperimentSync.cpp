/*
 * Keeps a file in step with the store by remembering, for each run id, how much of the run the
 * file holds (whether its header is current, how many points). It also tracks which runs are dirty
 * or removed, whether a clear or the notes are owed, and logger sessions whose rows are not
 * written. Changed, LogStarted and LogRow only record these. Write sends all of it through
 * WriteChanges in one transaction into local copies, and folds them into the members only when no
 * error comes back, so a failed write leaves everything waiting. Use resets the state to match
 * what a newly chosen file holds.
 */
#include "files/ExperimentSync.h"

#include <algorithm>
#include <utility>

void ExperimentSync::Use(ExperimentFile* file, Holds holds) {
  file_ = file;
  failing_ = false;
  switch (holds) {
    // Every non-reference run becomes dirty with no written record, so the next write puts each
    // header and all its points; notes are owed only when there are some.
    case Holds::Nothing:
      written_.clear();
      dirty_.clear();
      for (const RunStore::Entry& entry : runs_.Entries())
        if (!entry.reference) dirty_.insert(entry.id);
      removed_.clear();
      removeAll_ = false;
      notesWritten_ = runs_.Notes().empty();
      // The logging that goes on starts again in the new file; what the old one has stays there.
      if (!logs_.empty()) {
        // Its unwritten rows move with it, and fileId 0 makes the next write begin it again in the
        // new file.
        PendingLog last = std::move(logs_.back());
        last.fileId = 0;
        logs_ = {std::move(last)};
      }
      break;
    // Each run counts as written with its header and its current number of points, so only later
    // changes go out.
    case Holds::Everything:
      written_.clear();
      for (const RunStore::Entry& entry : runs_.Entries())
        if (!entry.reference) written_[entry.id] = {true, entry.run.points.size()};
      dirty_.clear();
      removed_.clear();
      removeAll_ = false;
      notesWritten_ = true;
      logs_.clear();
      break;
    case Holds::WhatWasDone:
      // Nothing is reset, so what waited for the old file waits for this one.
      break;
  }
}

void ExperimentSync::Changed(const RunStore::Event& event) {
  using Change = RunStore::Change;
  if (event.id < 0) return;  // a reference run is not a part of the experiment
  switch (event.change) {
    case Change::Added:
      // A fresh record with no header and no points, so even an id the map already held is written
      // from the start.
      written_[event.id] = {};
      dirty_.insert(event.id);
      break;
    case Change::PointAdded:
      dirty_.insert(event.id);  // the points beyond those written are written
      break;
    case Change::Ended:
    case Change::Renamed:
    case Change::Noted:
      // Only the header is put again; the points already counted stay, and only new ones are
      // appended.
      if (auto run = written_.find(event.id); run != written_.end()) run->second.header = false;
      dirty_.insert(event.id);
      break;
    case Change::Removed:
      if (auto run = written_.find(event.id); run != written_.end()) {
        // A run that was added and removed between two writes left nothing in the file, so it
        // needs no removal.
        if (run->second.header || run->second.points > 0) removed_.insert(event.id);
        written_.erase(run);
      }
      dirty_.erase(event.id);
      break;
    case Change::Cleared:
      // Stays set once set, and is set when the file may hold runs; runs added after the clear are
      // dirty again and go in after the removal.
      removeAll_ = removeAll_ || !written_.empty() || !removed_.empty();
      written_.clear();
      dirty_.clear();
      removed_.clear();
      break;
    case Change::NotesChanged:
      notesWritten_ = false;
      break;
  }
}

void ExperimentSync::LogStarted(std::int64_t startedMs, std::string csvPath) {
  // A logging without rows need not wait for a file.
  std::erase_if(logs_, [](const PendingLog& log) { return log.rows.empty() && log.fileId != 0; });
  // fileId 0 means its start is still to be written, which Waiting counts as waiting even without
  // rows.
  logs_.push_back({startedMs, std::move(csvPath), 0, {}});
}

void ExperimentSync::LogRow(const BlockLogLine& line) {
  // Rows that come before any LogStarted have no log to go under and are dropped.
  if (logs_.empty()) return;
  logs_.back().rows.push_back({line, std::string(line.note)});
}

bool ExperimentSync::Waiting() const {
  if (file_ == nullptr || !file_->Writable() || removeAll_ || !removed_.empty() || !notesWritten_ ||
      !dirty_.empty())
    return true;
  return std::any_of(logs_.begin(), logs_.end(),
                     [](const PendingLog& log) { return log.fileId == 0 || !log.rows.empty(); });
}

std::optional<ExperimentError> ExperimentSync::Write() {
  if (file_ == nullptr || !file_->Writable() || !Waiting()) return std::nullopt;
  // What the file will hold once the transaction is committed; kept only when it is.
  std::vector<std::pair<int, Written>> written;
  // A copy, so the file ids and cleared rows that WriteChanges sets only take effect when the
  // commit works.
  std::vector<PendingLog> logs = logs_;
  const auto error =
      file_->Write([&](ExperimentFile::Changes& changes) { WriteChanges(changes, written, logs); });
  if (error) {
    // exchange returns the earlier flag, so only the first failure of a series is returned:
    // failing, failing, working, failing gives error, nothing, nothing, error.
    if (std::exchange(failing_, true)) return std::nullopt;
    return error;
  }
  for (const auto& [id, run] : written) written_[id] = run;
  dirty_.clear();
  removed_.clear();
  removeAll_ = false;
  notesWritten_ = true;
  logs_.clear();
  // Only the last log is kept, now with its file id and no rows, so later LogRow calls append
  // under the same id in the file.
  if (!logs.empty()) logs_.push_back(std::move(logs.back()));  // its next rows go under it
  failing_ = false;
  return std::nullopt;
}

void ExperimentSync::WriteChanges(ExperimentFile::Changes& changes,
                                  std::vector<std::pair<int, Written>>& written,
                                  std::vector<PendingLog>& logs) const {
  // Removals go first so that runs put after a clear, which are dirty again, are not removed with
  // the rest.
  if (removeAll_) changes.RemoveAllRuns();
  for (const int id : removed_) changes.RemoveRun(id);
  if (!notesWritten_) changes.SetNotes(runs_.Notes());
  for (const int id : dirty_) {
    const RunStore::Entry* entry = runs_.Find(id);
    // The run may be gone from the store by now, or be a reference run; then there is nothing to
    // write.
    if (entry == nullptr || entry->reference) continue;
    const auto held = written_.find(id);
    Written run = held == written_.end() ? Written{} : held->second;
    if (!run.header) changes.PutRun(id, entry->run);
    run.header = true;
    // With 3 points held and 5 in the store, points 3 and 4 are added and the record says 5.
    for (; run.points < entry->run.points.size(); ++run.points)
      changes.AddPoint(id, entry->run.points[run.points]);
    written.emplace_back(id, run);
  }
  for (PendingLog& log : logs) {
    if (log.fileId == 0) log.fileId = changes.BeginLog(log.startedMs, log.csvPath);
    for (const PendingLog::Row& row : log.rows) {
      BlockLogLine line = row.line;
      // The note comes from the kept copy, because the note in the line was only a view of the
      // logger's text.
      line.note = row.note;
      changes.AddLogRow(log.fileId, line);
    }
    log.rows.clear();
  }
}
