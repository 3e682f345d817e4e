#include "files/Sqlite.h"

#include <sqlite3.h>

#include <cstring>

void ThrowSqliteError(sqlite3* db, int result, std::string_view what) {
  const int code = db != nullptr ? sqlite3_extended_errcode(db) : result;
  std::string text(what);
  if (!text.empty()) text += ": ";
  text += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  // "disk I/O error" says little; the system's reason ("No space left on device") says why.
  const int primary = code & 0xff;
  const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (system != 0 &&
      (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
    text += std::string(" (") + std::strerror(system) + ")";
  throw SqliteError(code, text);
}

// ------------------------------------------------------------------------- statement

SqliteStatement::SqliteStatement(sqlite3_stmt* statement, sqlite3* db)
    : statement_(statement), db_(db) {}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

void SqliteStatement::Check(int result) const {
  if (result != SQLITE_OK) ThrowSqliteError(db_, result);
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  Check(sqlite3_bind_double(statement_.get(), index, value));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(statement_.get(), index, value));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // An empty view may have no characters at all, which SQLite would take for NULL.
  Check(sqlite3_bind_text64(statement_.get(), index, text.empty() ? "" : text.data(), text.size(),
                            SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::optional<double>& value) {
  if (value) return Bind(index, *value);
  Check(sqlite3_bind_null(statement_.get(), index));
  return *this;
}

bool SqliteStatement::Step() {
  const int result = sqlite3_step(statement_.get());
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // The statement keeps its error until it is reset; reset it so it can be run again later.
  sqlite3_reset(statement_.get());
  ThrowSqliteError(db_, result);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
  Reset();
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

double SqliteStatement::Double(int column) const {
  return sqlite3_column_double(statement_.get(), column);
}

std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_.get(), column);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_.get(), column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

std::optional<double> SqliteStatement::OptionalDouble(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Double(column);
}

// ------------------------------------------------------------------------- database

void SqliteDatabase::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

SqliteDatabase::SqliteDatabase(const std::string& path, Mode mode) {
  // A connection is used by one thread at a time, so SQLite need not lock it at every call.
  int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case Mode::ReadOnly:
      flags |= SQLITE_OPEN_READONLY;
      break;
    case Mode::ReadWrite:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case Mode::Create:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
  }
  sqlite3* db = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  db_.reset(db);  // closed even when the open failed
  if (result != SQLITE_OK) ThrowSqliteError(db, result);
  // Another program's short write (a point of its own) is waited for, not failed on.
  SetBusyTimeout(2000);
}

void SqliteDatabase::SetBusyTimeout(int milliseconds) {
  sqlite3_busy_timeout(db_.get(), milliseconds);
}

void SqliteDatabase::Execute(const std::string& sql) {
  char* message = nullptr;
  const int result = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
  sqlite3_free(message);  // the same text as sqlite3_errmsg gives
  if (result != SQLITE_OK) ThrowSqliteError(db_.get(), result);
}

SqliteStatement SqliteDatabase::Prepare(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  const int result = sqlite3_prepare_v3(db_.get(), sql.c_str(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (result != SQLITE_OK) {
    sqlite3_finalize(statement);
    ThrowSqliteError(db_.get(), result);
  }
  return SqliteStatement(statement, db_.get());
}

std::int64_t SqliteDatabase::IntPragma(const std::string& name) {
  SqliteStatement pragma = Prepare("PRAGMA " + name);
  return pragma.Step() ? pragma.Int(0) : 0;
}

std::int64_t SqliteDatabase::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_.get());
}

bool SqliteDatabase::ReadOnly() const {
  return sqlite3_db_readonly(db_.get(), "main") == 1;
}

// ------------------------------------------------------------------------- transaction

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
  if (!db_.begin_) {
    db_.begin_ = std::make_unique<SqliteStatement>(db_.Prepare("BEGIN IMMEDIATE"));
    db_.commit_ = std::make_unique<SqliteStatement>(db_.Prepare("COMMIT"));
  }
  db_.begin_->Run();
}

SqliteTransaction::~SqliteTransaction() {
  // A failed statement may have ended the transaction already; then there is nothing to undo.
  if (open_ && sqlite3_get_autocommit(db_.Handle()) == 0)
    sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
  db_.commit_->Run();
  open_ = false;
}
