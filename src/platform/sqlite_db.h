// A thin owner of one SQLite connection: prepared, parameterised statements and
// transactions. Text from outside only ever reaches SQLite as a bound parameter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace court::platform {

// A value bound to a `?` parameter.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string_view>;

class SqliteDb;

// One prepared statement. step() runs it; while it returns a row, the column_*
// accessors read that row.
class SqlStatement {
 public:
  SqlStatement(SqlStatement&&) noexcept;
  SqlStatement& operator=(SqlStatement&&) noexcept;
  ~SqlStatement();

  // true: a row is ready; false: done. Errors come back as an Error.
  Result<bool> step();
  int64_t column_int(int i) const;
  std::string column_text(int i) const;

 private:
  friend class SqliteDb;
  SqlStatement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
};

class SqliteDb {
 public:
  // Opens (and creates) the database file. Fails on a file that is not a database.
  static Result<std::unique_ptr<SqliteDb>> open(const std::string& path, int busy_timeout_ms);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Prepares `sql` and binds `params` to its `?` parameters in order.
  Result<SqlStatement> prepare(std::string_view sql, std::initializer_list<SqlValue> params = {});
  // Runs a statement that yields no rows.
  Status exec(std::string_view sql, std::initializer_list<SqlValue> params = {});
  // Runs a statement and reads the first column of its first row, if there is one.
  Result<std::optional<int64_t>> query_int(std::string_view sql, std::initializer_list<SqlValue> params = {});
  int64_t last_insert_id() const;

  // The writes between begin() and commit() land together or not at all.
  Status begin();
  Status commit();
  void rollback();

 private:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  Error error(std::string_view what) const;
  sqlite3* db_;
};

// Rolls back unless committed; every write of the store goes through one.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqliteDb& db) : db_(db), status_(db.begin()) {}
  ~SqlTransaction() {
    if (status_.ok() && !done_) db_.rollback();
  }
  const Status& started() const { return status_; }
  // A commit that fails (another connection still reading: SQLITE_BUSY) leaves SQLite's
  // transaction open; it is rolled back, or every later begin() would fail.
  Status commit() {
    done_ = true;
    Status st = db_.commit();
    if (!st.ok()) db_.rollback();
    return st;
  }

 private:
  SqliteDb& db_;
  Status status_;
  bool done_ = false;
};

}  // namespace court::platform
