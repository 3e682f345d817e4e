// The SQLite C library behind small owners: a connection, its prepared statements and its
// transactions, each released when it goes. Every failure is raised as SqliteError with SQLite's
// own words and its extended result code, so a caller catches once around a whole piece of work.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  // SQLite's extended result code (SQLITE_FULL, SQLITE_NOTADB, SQLITE_READONLY_DBMOVED...).
  int Code() const { return code_; }
  // The primary code, without the extension.
  int Primary() const { return code_ & 0xff; }

 private:
  int code_;
};

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3_stmt* statement, sqlite3* db);

  // Parameters count from 1, as in SQL's `?NNN`.
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, int value) { return Bind(index, std::int64_t{value}); }
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, const std::optional<double>& value);  // NULL when empty

  // Runs to the next row: true when there is one, false when the statement is done.
  bool Step();
  // Runs a statement that returns no rows, then makes it ready to run again.
  void Run();
  // Ready to run again with new parameters.
  void Reset();

  // Columns count from 0.
  bool IsNull(int column) const;
  double Double(int column) const;
  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::optional<double> OptionalDouble(int column) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  void Check(int result) const;

  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
  sqlite3* db_ = nullptr;
};

class SqliteDatabase {
 public:
  enum class Mode {
    ReadOnly,   // never writes, never creates
    ReadWrite,  // the file must exist
    Create,     // made when missing
  };
  // Raises SqliteError when the file cannot be opened; a file that is not a database is only
  // found out by the first statement that reads it.
  SqliteDatabase(const std::string& path, Mode mode);

  // Runs one or more statements that return no rows.
  void Execute(const std::string& sql);
  SqliteStatement Prepare(const std::string& sql);
  // The value of a pragma that returns one integer (user_version, application_id...).
  std::int64_t IntPragma(const std::string& name);
  // The rowid of the row the last INSERT added.
  std::int64_t LastInsertId() const;

  // How long a statement waits for another program's lock before it fails with SQLITE_BUSY.
  void SetBusyTimeout(int milliseconds);
  // True when the connection can only read (the file or its folder is read-only).
  bool ReadOnly() const;
  sqlite3* Handle() const { return db_.get(); }

 private:
  friend class SqliteTransaction;
  struct Closer {
    void operator()(sqlite3* db) const;
  };

  std::unique_ptr<sqlite3, Closer> db_;
  // A transaction's statements, prepared once: a sweep commits every point.
  std::unique_ptr<SqliteStatement> begin_, commit_;
};

// BEGIN IMMEDIATE on construction (the write lock taken at once, so a busy file fails here and
// not halfway); rolled back when it goes without Commit.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void Commit();

 private:
  SqliteDatabase& db_;
  bool open_ = true;
};

// A statement's error as SqliteError: SQLite's message, after `what` when given.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int result, std::string_view what = {});
