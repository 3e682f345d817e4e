#include "files/ExperimentFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "files/AtomicFile.h"
#include "files/FileClaims.h"
#include "files/ResultsCsv.h"
#include "measure/ResultColumns.h"

namespace {

// ------------------------------------------------------------------------- the tables

// The points' columns are the CSV's, from the one table of a point's columns.
std::string PointColumnDefinitions() {
  std::string definitions;
  for (const ResultColumn& column : kResultColumns) {
    definitions += ",\n  ";
    definitions += column.name;
    definitions += column.format == ColumnFormat::Note ? " TEXT NOT NULL DEFAULT ''" : " REAL";
  }
  return definitions;
}

std::string Placeholders(std::size_t count) {
  std::string marks;
  for (std::size_t i = 0; i < count; ++i) marks += i == 0 ? "?" : ", ?";
  return marks;
}

constexpr const char* kRunColumns =
    "run_id, name, note, started_ms, ended_ms, input_device, output_device, voltmeter_factor, "
    "ammeter_factor, source_factor, amplitude, from_Hz, to_Hz, step_Hz, delay_ms, response_corrected";

// The points and the log's rows have no index on their run or logging: a point's commit then
// writes one page of the table alone, and the program reads each table whole in one pass.
std::string Schema() {
  return "PRAGMA application_id = " + std::to_string(kExperimentApplicationId) +
         ";\n"
         "PRAGMA user_version = " +
         std::to_string(kExperimentSchemaVersion) +
         ";\n"
         "CREATE TABLE experiment (\n"
         "  id INTEGER PRIMARY KEY CHECK (id = 1),\n"
         "  title TEXT NOT NULL DEFAULT '',\n"
         "  notes TEXT NOT NULL DEFAULT '',\n"
         "  created_ms INTEGER NOT NULL,\n"
         "  program_version TEXT NOT NULL\n"
         ");\n"
         "CREATE TABLE runs (\n"
         "  run_id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
         "  name TEXT NOT NULL DEFAULT '',\n"
         "  note TEXT NOT NULL DEFAULT '',\n"
         "  started_ms INTEGER NOT NULL DEFAULT 0,\n"
         "  ended_ms INTEGER NOT NULL DEFAULT 0,\n"
         "  input_device TEXT NOT NULL DEFAULT '',\n"
         "  output_device TEXT NOT NULL DEFAULT '',\n"
         "  voltmeter_factor REAL NOT NULL DEFAULT 1,\n"
         "  ammeter_factor REAL NOT NULL DEFAULT 1,\n"
         "  source_factor REAL NOT NULL DEFAULT 1,\n"
         "  amplitude INTEGER NOT NULL DEFAULT 0,\n"
         "  from_Hz INTEGER NOT NULL DEFAULT 0,\n"
         "  to_Hz INTEGER NOT NULL DEFAULT 0,\n"
         "  step_Hz INTEGER NOT NULL DEFAULT 0,\n"
         "  delay_ms INTEGER NOT NULL DEFAULT 0,\n"
         "  response_corrected INTEGER NOT NULL DEFAULT 0\n"
         ");\n"
         "CREATE TABLE points (\n"
         "  run_id INTEGER NOT NULL REFERENCES runs (run_id)" +
         PointColumnDefinitions() +
         "\n);\n"
         "CREATE TABLE logs (\n"
         "  log_id INTEGER PRIMARY KEY,\n"
         "  started_ms INTEGER NOT NULL,\n"
         "  csv_path TEXT NOT NULL DEFAULT ''\n"
         ");\n"
         "CREATE TABLE log_rows (\n"
         "  log_id INTEGER NOT NULL REFERENCES logs (log_id),\n"
         "  time_s REAL NOT NULL,\n"
         "  frequency_Hz REAL,\n"
         "  source_V REAL,\n"
         "  meter_voltage_V REAL,\n"
         "  meter_current_mA REAL,\n"
         "  note TEXT NOT NULL DEFAULT ''\n"
         ");\n";
}

// ------------------------------------------------------------------------- paths

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// How the file is named to exports and the logger that would write it.
constexpr const char* kOwner = "the experiment";

ExperimentError SystemError(ExperimentProblem problem, const std::string& path) {
  return {problem, FileErrorText(path)};
}

// What SQLite said, as a problem of reading the file.
ExperimentError ReadError(const SqliteError& error, const std::string& path) {
  switch (error.Primary()) {
    case SQLITE_NOTADB:
      return {ExperimentProblem::NotExperiment, path + ": " + error.what()};
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a table or column missing from a file that claims to be ours
      return {ExperimentProblem::Damaged, path + ": " + error.what()};
    default:
      return {ExperimentProblem::Unreadable, path + ": " + error.what()};
  }
}

ExperimentError WriteError(const SqliteError& error, const std::string& path) {
  return {ExperimentProblem::WriteFailed, path + ": " + error.what()};
}

// Takes the writer's lock: flock() on a descriptor of its own, released by the system when the
// program ends however it ends, so a killed writer never leaves the file locked.
FileDescriptor LockForWriting(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.IsOpen() && ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return FileDescriptor();
  return file;
}

// The file's permission bits are honoured even where the system would let the program write (as
// root): a file marked read-only is meant to stay as it is. Its folder takes SQLite's journal.
bool ModeAllowsWriting(const std::string& path, const struct stat& status) {
  return (status.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0 &&
         ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0;
}

// While the whole file is read, SQLite reads its pages where the system maps it instead of
// copying them out one call at a time: an experiment of a hundred runs opens in about 60 % of the
// time. Only while reading it whole: a file that another program cuts short while it is mapped
// raises SIGBUS, where a page copied is an error SQLite reports.
class MappedReading {
 public:
  explicit MappedReading(SqliteDatabase& db) : db_(db) {
    sqlite3_exec(db_.Handle(), "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
  }
  ~MappedReading() {
    sqlite3_exec(db_.Handle(), "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
  }
  MappedReading(const MappedReading&) = delete;
  MappedReading& operator=(const MappedReading&) = delete;

 private:
  SqliteDatabase& db_;
};

// The file is an experiment of a version this program reads, and undamaged.
std::optional<ExperimentError> Check(SqliteDatabase& db, const std::string& path) {
  const MappedReading mapped(db);
  try {
    if (db.IntPragma("application_id") != kExperimentApplicationId)
      return ExperimentError{ExperimentProblem::NotExperiment,
                             path + ": not an experiment of tk7bench"};
    const std::int64_t version = db.IntPragma("user_version");
    if (version > kExperimentSchemaVersion)
      return ExperimentError{ExperimentProblem::Newer, std::to_string(version)};
    SqliteStatement check = db.Prepare("PRAGMA quick_check");
    const std::string verdict = check.Step() ? check.Text(0) : "no verdict";
    if (verdict != "ok") return ExperimentError{ExperimentProblem::Damaged, path + ": " + verdict};
  } catch (const SqliteError& error) {
    return ReadError(error, path);
  }
  return std::nullopt;
}

// The writing connection: WAL, so that a commit is one append and readers never wait for it, and
// normal syncing, which keeps every commit through a killed program and the file whole through a
// power cut (the last commits may be lost then).
std::unique_ptr<SqliteDatabase> OpenForWriting(const std::string& path) {
  auto db = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadWrite);
  {
    SqliteStatement mode = db->Prepare("PRAGMA journal_mode = WAL");
    if (!mode.Step() || mode.Text(0) != "wal") throw SqliteError(SQLITE_READONLY, "no WAL");
  }
  db->Execute("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
  return db;
}

// Fills the new file at `temporary` through a connection of its own, closed before the file is
// given its name; empty when done, else SQLite's reason.
std::optional<std::string> Fill(const std::string& temporary,
                                const std::function<void(SqliteDatabase& db)>& fill) {
  try {
    SqliteDatabase db(temporary, SqliteDatabase::Mode::ReadWrite);
    fill(db);
  } catch (const SqliteError& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

}  // namespace

// ------------------------------------------------------------------------- the statements

// The statements a sweep runs again and again, prepared once per file.
struct ExperimentFile::Statements {
  explicit Statements(SqliteDatabase& db)
      : addPoint(db.Prepare("INSERT INTO points (run_id, " + ResultsCsvHeader() + ") VALUES (" +
                            Placeholders(kResultColumns.size() + 1) + ")")),
        putRun(db.Prepare(std::string("INSERT INTO runs (") + kRunColumns + ") VALUES (" +
                          Placeholders(16) +
                          ") ON CONFLICT (run_id) DO UPDATE SET name = excluded.name, "
                          "note = excluded.note, started_ms = excluded.started_ms, "
                          "ended_ms = excluded.ended_ms, input_device = excluded.input_device, "
                          "output_device = excluded.output_device, "
                          "voltmeter_factor = excluded.voltmeter_factor, "
                          "ammeter_factor = excluded.ammeter_factor, "
                          "source_factor = excluded.source_factor, "
                          "amplitude = excluded.amplitude, from_Hz = excluded.from_Hz, "
                          "to_Hz = excluded.to_Hz, step_Hz = excluded.step_Hz, "
                          "delay_ms = excluded.delay_ms, "
                          "response_corrected = excluded.response_corrected")),
        addLogRow(db.Prepare("INSERT INTO log_rows (log_id, " + std::string(kBlockLogHeader) +
                             ") VALUES (" + Placeholders(7) + ")")) {}
  SqliteStatement addPoint, putRun, addLogRow;
};

// ------------------------------------------------------------------------- opening

ExperimentFile::ExperimentFile(std::string path, const struct stat& status, FileDescriptor lock,
                               ReadOnlyReason readOnly)
    : path_(std::move(path)),
      device_(status.st_dev),
      inode_(status.st_ino),
      lock_(std::move(lock)),
      readOnly_(readOnly) {}

bool ExperimentFile::IsAt(const std::string& path) const {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_;
}

// A file at rest is in rollback mode: one file, which any program opens read-only without making
// a journal beside it. A reader still in it keeps it in WAL mode, which is just as good.
ExperimentFile::~ExperimentFile() {
  if (!db_ || !Writable()) return;
  ReleaseFile(path_, kOwner);
  statements_.reset();
  db_->SetBusyTimeout(0);
  sqlite3_exec(db_->Handle(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
}

ExperimentFile::Opened ExperimentFile::Open(const std::string& path, bool write) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0)
    return {nullptr, SystemError(errno == ENOENT ? ExperimentProblem::Missing
                                                 : ExperimentProblem::Unreadable,
                                 path)};
  // SQLite would open a FIFO or a device and wait on it or read it as a file.
  if (!S_ISREG(status.st_mode))
    return {nullptr, ExperimentError{ExperimentProblem::Unreadable, path + ": not a regular file"}};

  ReadOnlyReason readOnly = ReadOnlyReason::Asked;
  FileDescriptor lock;
  if (write) {
    readOnly = ReadOnlyReason::FileMode;
    if (ModeAllowsWriting(path, status)) {
      lock = LockForWriting(path);
      readOnly = lock.IsOpen() ? ReadOnlyReason::None : ReadOnlyReason::InUse;
    }
  }
  std::unique_ptr<ExperimentFile> file(new ExperimentFile(path, status, std::move(lock), readOnly));
  // Checked through a connection that cannot write, so that a refused file keeps every byte.
  try {
    file->db_ = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadOnly);
  } catch (const SqliteError& error) {
    return {nullptr, ReadError(error, path)};
  }
  if (auto error = Check(*file->db_, path)) return {nullptr, std::move(error)};
  if (file->Writable()) {
    file->db_.reset();
    try {
      file->db_ = OpenForWriting(path);
      file->statements_ = std::make_unique<Statements>(*file->db_);
      // Exports and the block logger leave the file alone while it is written here.
      ClaimFile(path, kOwner);
    } catch (const SqliteError&) {
      // A folder that takes no journal, or a file system that refuses one: read it as it is.
      file->statements_.reset();
      file->db_ = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadOnly);
      file->lock_ = FileDescriptor();
      file->readOnly_ = ReadOnlyReason::FileMode;
    }
  }
  return {std::move(file), std::nullopt};
}

ExperimentFile::Opened ExperimentFile::Create(const std::string& path,
                                              const ExperimentHeader& header) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0)
    return {nullptr, ExperimentError{ExperimentProblem::Exists, path + ": the file exists"}};
  const auto failure = CreateFileWith(path, [&](const std::string& temporary) {
    return Fill(temporary, [&](SqliteDatabase& db) {
      SqliteTransaction transaction(db);
      db.Execute(Schema());
      db.Prepare(
            "INSERT INTO experiment (id, title, notes, created_ms, program_version) "
            "VALUES (1, ?, ?, ?, ?)")
          .Bind(1, header.title)
          .Bind(2, header.notes)
          .Bind(3, header.createdMs)
          .Bind(4, header.programVersion)
          .Run();
      transaction.Commit();
    });
  });
  if (failure) {
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    return {nullptr,
            ExperimentError{exists ? ExperimentProblem::Exists : ExperimentProblem::WriteFailed,
                            *failure}};
  }
  return Open(path, true);
}

// ------------------------------------------------------------------------- reading

namespace {

void ReadHeader(SqliteDatabase& db, ExperimentContents& contents) {
  SqliteStatement header =
      db.Prepare("SELECT title, notes, created_ms, program_version FROM experiment WHERE id = 1");
  if (!header.Step()) throw SqliteError(SQLITE_CORRUPT, "the experiment's header is missing");
  contents.header = {header.Text(0), header.Text(1), header.Int(2), header.Text(3)};
  SqliteStatement last = db.Prepare("SELECT seq FROM sqlite_sequence WHERE name = 'runs'");
  contents.lastRunId = last.Step() ? static_cast<int>(last.Int(0)) : 0;
}

void ReadRuns(SqliteDatabase& db, ExperimentContents& contents) {
  SqliteStatement runs =
      db.Prepare(std::string("SELECT ") + kRunColumns + " FROM runs ORDER BY run_id");
  while (runs.Step()) {
    StoredRun& stored = contents.runs.emplace_back();
    stored.id = static_cast<int>(runs.Int(0));
    SweepRun& run = stored.run;
    run.name = runs.Text(1);
    run.note = runs.Text(2);
    run.startedMs = runs.Int(3);
    run.endedMs = runs.Int(4);
    run.setup = {runs.Text(5),
                 runs.Text(6),
                 runs.Double(7),
                 runs.Double(8),
                 runs.Double(9),
                 static_cast<std::int32_t>(runs.Int(10)),
                 static_cast<std::int32_t>(runs.Int(11)),
                 static_cast<std::int32_t>(runs.Int(12)),
                 static_cast<std::int32_t>(runs.Int(13)),
                 static_cast<std::int32_t>(runs.Int(14)),
                 runs.Int(15) != 0};
  }
}

// All points in one pass in the order they were written, each to its run.
void ReadPoints(SqliteDatabase& db, ExperimentContents& contents) {
  std::unordered_map<int, std::vector<ResultPoint>*> pointsOf;
  for (StoredRun& stored : contents.runs) pointsOf[stored.id] = &stored.run.points;
  SqliteStatement points =
      db.Prepare("SELECT run_id, " + ResultsCsvHeader() + " FROM points ORDER BY rowid");
  while (points.Step()) {
    const auto run = pointsOf.find(static_cast<int>(points.Int(0)));
    if (run == pointsOf.end()) throw SqliteError(SQLITE_CORRUPT, "a point of no run");
    ResultPoint& point = run->second->emplace_back();
    for (std::size_t c = 0; c < kResultColumns.size(); ++c) {
      const ResultColumn& column = kResultColumns[c];
      const int at = static_cast<int>(c) + 1;
      if (column.format == ColumnFormat::Note)
        SetNote(point, points.Text(at));
      else
        column.set(point, points.OptionalDouble(at));
    }
  }
}

}  // namespace

std::optional<ExperimentError> ExperimentFile::Read(ExperimentContents& contents) const {
  contents = {};
  const MappedReading mapped(*db_);
  try {
    // One snapshot of the file, even while another program writes it.
    db_->Execute("BEGIN");
    ReadHeader(*db_, contents);
    ReadRuns(*db_, contents);
    ReadPoints(*db_, contents);
    db_->Execute("COMMIT");
  } catch (const SqliteError& error) {
    sqlite3_exec(db_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    contents = {};
    return ReadError(error, path_);
  }
  return std::nullopt;
}

std::optional<ExperimentError> ExperimentFile::ReadLog(std::vector<StoredLogRow>& rows) const {
  rows.clear();
  try {
    SqliteStatement select = db_->Prepare("SELECT log_id, " + std::string(kBlockLogHeader) +
                                          " FROM log_rows ORDER BY rowid");
    while (select.Step()) {
      rows.push_back({static_cast<int>(select.Int(0)), select.Double(1), select.OptionalDouble(2),
                      select.OptionalDouble(3), select.OptionalDouble(4), select.OptionalDouble(5),
                      select.Text(6)});
    }
  } catch (const SqliteError& error) {
    rows.clear();
    return ReadError(error, path_);
  }
  return std::nullopt;
}

// ------------------------------------------------------------------------- writing

void ExperimentFile::Changes::PutRun(int id, const SweepRun& run) {
  const RunSetup& setup = run.setup;
  file_.statements_->putRun.Bind(1, id)
      .Bind(2, run.name)
      .Bind(3, run.note)
      .Bind(4, run.startedMs)
      .Bind(5, run.endedMs)
      .Bind(6, setup.inputDevice)
      .Bind(7, setup.outputDevice)
      .Bind(8, setup.voltmeterFactor)
      .Bind(9, setup.ammeterFactor)
      .Bind(10, setup.sourceFactor)
      .Bind(11, setup.amplitude)
      .Bind(12, setup.fromHz)
      .Bind(13, setup.toHz)
      .Bind(14, setup.stepHz)
      .Bind(15, setup.delayMs)
      .Bind(16, setup.responseCorrected ? 1 : 0)
      .Run();
}

void ExperimentFile::Changes::AddPoint(int id, const ResultPoint& point) {
  SqliteStatement& insert = file_.statements_->addPoint;
  insert.Bind(1, id);
  for (std::size_t c = 0; c < kResultColumns.size(); ++c) {
    const ResultColumn& column = kResultColumns[c];
    const int at = static_cast<int>(c) + 2;
    if (column.format == ColumnFormat::Note) {
      const NoteText* note = NoteOf(point);
      insert.Bind(at, std::string_view(note ? note->name : ""));
    } else {
      insert.Bind(at, column.get(point));
    }
  }
  insert.Run();
}

void ExperimentFile::Changes::RemoveRun(int id) {
  file_.db_->Prepare("DELETE FROM points WHERE run_id = ?").Bind(1, id).Run();
  file_.db_->Prepare("DELETE FROM runs WHERE run_id = ?").Bind(1, id).Run();
}

void ExperimentFile::Changes::RemoveAllRuns() {
  file_.db_->Execute("DELETE FROM points; DELETE FROM runs");
}

void ExperimentFile::Changes::SetNotes(std::string_view notes) {
  file_.db_->Prepare("UPDATE experiment SET notes = ? WHERE id = 1").Bind(1, notes).Run();
}

int ExperimentFile::Changes::BeginLog(std::int64_t startedMs, std::string_view csvPath) {
  file_.db_->Prepare("INSERT INTO logs (started_ms, csv_path) VALUES (?, ?)")
      .Bind(1, startedMs)
      .Bind(2, csvPath)
      .Run();
  return static_cast<int>(file_.db_->LastInsertId());
}

void ExperimentFile::Changes::AddLogRow(int logId, const BlockLogLine& line) {
  file_.statements_->addLogRow.Bind(1, logId)
      .Bind(2, line.timeS)
      .Bind(3, line.frequencyHz)
      .Bind(4, line.sourceV)
      .Bind(5, line.meterVoltageV)
      .Bind(6, line.meterCurrentMa)
      .Bind(7, line.note)
      .Run();
}

std::optional<ExperimentError> ExperimentFile::Write(const std::function<void(Changes&)>& changes) {
  if (!Writable())
    return ExperimentError{ExperimentProblem::WriteFailed, path_ + ": opened read-only"};
  // In WAL mode SQLite would go on writing a removed file's journal and drop it with the file.
  if (!IsAt(path_))
    return ExperimentError{ExperimentProblem::WriteFailed,
                           path_ + ": the file was moved or removed"};
  try {
    SqliteTransaction transaction(*db_);
    Changes writer(*this);
    changes(writer);
    transaction.Commit();
  } catch (const SqliteError& error) {
    return WriteError(error, path_);
  }
  return std::nullopt;
}

// ------------------------------------------------------------------------- copying

std::optional<ExperimentError> ExperimentFile::CopyTo(const std::string& target) {
  if (IsAt(target)) return std::nullopt;  // this very file holds it already
  // A program that writes the target would go on writing a file no longer there.
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      !LockForWriting(target).IsOpen())
    return ExperimentError{ExperimentProblem::WriteFailed, target + ": another program writes it"};
  const auto failure = ReplaceFileWith(target, [&](const std::string& temporary) {
    return Fill(temporary, [&](SqliteDatabase& copy) {
      sqlite3_backup* backup = sqlite3_backup_init(copy.Handle(), "main", db_->Handle(), "main");
      if (backup == nullptr) ThrowSqliteError(copy.Handle(), SQLITE_ERROR);
      const int stepped = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (stepped != SQLITE_DONE) ThrowSqliteError(nullptr, stepped);
      copy.Execute("PRAGMA journal_mode = DELETE");  // at rest, as every closed experiment
    });
  });
  if (failure) return ExperimentError{ExperimentProblem::WriteFailed, *failure};
  // The journal of a file that was at the target would be read into the copy.
  for (const char* sidecar : {"-wal", "-shm"}) ::unlink((target + sidecar).c_str());
  return std::nullopt;
}
