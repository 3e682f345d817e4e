// An experiment file: one SQLite database that keeps an experiment's notes, its runs with how each
// was measured, every point of every run, and the block logger's rows. docs/EXPERIMENT-FILE.md
// describes its tables for anyone who reads it with other tools.
//
// Each write is one transaction, committed before Write returns: a point written is in the file
// even if the program is killed the next moment (the file is in WAL mode with normal syncing, so
// a power cut may lose the last commits but never leaves the file damaged). One program writes a
// file at a time: a writer holds flock() on the file for as long as it has it open, and any other
// gets it read-only. A file that is not an experiment, is damaged or comes from a newer version is
// refused before anything is written to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/BlockLog.h"
#include "files/FileDescriptor.h"
#include "files/Sqlite.h"
#include "measure/SweepRun.h"

struct stat;

// What PRAGMA application_id holds in every experiment file: "TK7E".
inline constexpr std::int32_t kExperimentApplicationId = 0x544B3745;
// What PRAGMA user_version holds: the version of the tables. A program reads files of its own
// version and older, and refuses newer ones.
inline constexpr int kExperimentSchemaVersion = 1;
inline constexpr std::string_view kExperimentExtension = ".tk7exp";

enum class ExperimentProblem {
  Missing,        // no file at the path
  Unreadable,     // it cannot be opened or read: not a regular file, no permission, I/O
  NotExperiment,  // not a database, or a database of something else
  Newer,          // an experiment of a newer version than this program reads
  Damaged,        // an experiment whose contents are damaged
  Exists,         // a new experiment cannot be made where a file already is
  WriteFailed,    // a change could not be written: full disk, the file removed, I/O
};

struct ExperimentError {
  ExperimentProblem problem;
  std::string detail;  // "PATH: reason" in the system's words; for Newer the file's version
};

struct ExperimentHeader {
  std::string title;  // empty: the experiment is called by its file's name
  std::string notes;
  std::int64_t createdMs = 0;  // wall-clock time, milliseconds since 1970
  std::string programVersion;  // of the program that made the file
};

struct StoredRun {
  int id = 0;  // the run's number in the experiment
  SweepRun run;
};

// A row of the block logger, as it reads back.
struct StoredLogRow {
  int logId = 0;  // one id for each time the logger was started
  double timeS = 0;
  std::optional<double> frequencyHz, sourceV, meterVoltageV, meterCurrentMa;
  std::string note;
};

struct ExperimentContents {
  ExperimentHeader header;
  std::vector<StoredRun> runs;  // in the order they were added
  int lastRunId = 0;            // the highest number a run has had, removed runs included
};

class ExperimentFile {
 public:
  // Why a file opened for writing can only be read.
  enum class ReadOnlyReason {
    None,
    Asked,     // the caller asked for reading only
    FileMode,  // the file, or its folder, may not be written
    InUse,     // another program (or another opening in this one) writes it
  };

  struct Opened;
  // Opens an existing experiment, for writing when `write` and the file allows it. A file that
  // cannot be taken as an experiment is refused with nothing of it changed.
  static Opened Open(const std::string& path, bool write);
  // Makes a new experiment at `path`, which must not exist yet: it appears whole, with its tables
  // and header, or not at all. It is then open for writing.
  static Opened Create(const std::string& path, const ExperimentHeader& header);

  ~ExperimentFile();
  ExperimentFile(const ExperimentFile&) = delete;
  ExperimentFile& operator=(const ExperimentFile&) = delete;

  const std::string& Path() const { return path_; }
  bool Writable() const { return readOnly_ == ReadOnlyReason::None; }
  // Whether `path` names this very file (however it is spelled: a link, another folder name).
  bool IsAt(const std::string& path) const;
  ReadOnlyReason WhyReadOnly() const { return readOnly_; }

  std::optional<ExperimentError> Read(ExperimentContents& contents) const;
  std::optional<ExperimentError> ReadLog(std::vector<StoredLogRow>& rows) const;

  // The changes one Write makes, all or none.
  class Changes {
   public:
    // The run's header (name, note, times, setup; not its points): added, or replaced.
    void PutRun(int id, const SweepRun& run);
    void AddPoint(int id, const ResultPoint& point);
    void RemoveRun(int id);
    void RemoveAllRuns();
    void SetNotes(std::string_view notes);
    // A new logging of the block logger; its rows follow under the id returned.
    int BeginLog(std::int64_t startedMs, std::string_view csvPath);
    void AddLogRow(int logId, const BlockLogLine& line);

   private:
    friend class ExperimentFile;
    explicit Changes(ExperimentFile& file) : file_(file) {}
    ExperimentFile& file_;
  };
  // Makes the changes in one transaction and commits it. On failure nothing of them is in the
  // file and the error says why (WriteFailed); a read-only file refuses every change.
  std::optional<ExperimentError> Write(const std::function<void(Changes&)>& changes);

  // Copies the experiment as this file holds it to `target` through SQLite's backup: into a new
  // file beside `target`, which is then renamed over it, so `target` is the whole copy or what it
  // was before. Empty when done.
  std::optional<ExperimentError> CopyTo(const std::string& target);

 private:
  struct Statements;
  ExperimentFile(std::string path, const struct stat& status, FileDescriptor lock,
                 ReadOnlyReason readOnly);

  std::string path_;
  std::uint64_t device_ = 0, inode_ = 0;  // of the file opened
  // Declared before the database so that it is closed after it: closing any descriptor of a file
  // drops the POSIX locks SQLite holds on it in this process.
  FileDescriptor lock_;
  ReadOnlyReason readOnly_;
  std::unique_ptr<SqliteDatabase> db_;
  std::unique_ptr<Statements> statements_;
};

struct ExperimentFile::Opened {
  std::unique_ptr<ExperimentFile> file;  // empty when refused
  std::optional<ExperimentError> error;  // why it was refused
};
