// Keeps an experiment file in step with the run store: told of each change of the store (and of
// the block logger's rows), it writes what the file does not hold yet, all of it in one
// transaction. What cannot be written stays waiting (the store keeps the points in memory) and goes
// with the next write that works: nothing is dropped. The first failure of a series is reported
// once; the next failures of the same series say nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/BlockLog.h"
#include "files/ExperimentFile.h"
#include "measure/RunStore.h"

class ExperimentSync {
 public:
  explicit ExperimentSync(const RunStore& runs) : runs_(runs) {}

  // The file changes are written to; none (nullptr) keeps them waiting. How the file relates to
  // the store:
  enum class Holds {
    Nothing,      // a new, empty experiment: every run of the store is to be written
    Everything,   // the store was just read from it: nothing waits
    WhatWasDone,  // a copy of the file written so far: what waited still waits
  };
  void Use(ExperimentFile* file, Holds holds);
  ExperimentFile* File() const { return file_; }

  // A change of the store, to be written at the next Write.
  void Changed(const RunStore::Event& event);
  // The block logger started (its rows follow under it) or wrote a row.
  void LogStarted(std::int64_t startedMs, std::string csvPath);
  void LogRow(const BlockLogLine& line);

  // Writes everything waiting. Returns the error when a write fails after writes that worked (or
  // the first write), and nothing while the same series of failures goes on, or when done.
  std::optional<ExperimentError> Write();
  // Something waits to be written: a write failed, or there is no file, or it is read-only.
  bool Waiting() const;
  bool Failing() const { return failing_; }

 private:
  struct Written {
    bool header = false;  // the run's header as the store has it now
    std::size_t points = 0;
  };
  struct PendingLog {
    std::int64_t startedMs;
    std::string csvPath;
    int fileId = 0;  // in the file, once its start is written
    struct Row {
      BlockLogLine line;  // its note is not kept: it views the logger's text only while told
      std::string note;
    };
    std::vector<Row> rows;  // not written yet
  };
  // Writes what waits; `written` and `logs` get what the file will hold once it is committed.
  void WriteChanges(ExperimentFile::Changes& changes, std::vector<std::pair<int, Written>>& written,
                    std::vector<PendingLog>& logs) const;

  const RunStore& runs_;
  ExperimentFile* file_ = nullptr;
  std::map<int, Written> written_;  // what the file holds of each of the store's runs
  std::set<int> dirty_;             // runs of the store the file does not hold as they are
  std::set<int> removed_;           // runs the file holds that the store no longer has
  bool removeAll_ = false;          // the store was cleared since the file was last written
  bool notesWritten_ = true;
  std::vector<PendingLog> logs_;  // the logger's, from the last that has rows not yet written
  bool failing_ = false;
};
