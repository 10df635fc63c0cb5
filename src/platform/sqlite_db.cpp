// SQLite connection, statements and transactions.
#include "platform/sqlite_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace court::platform {

// Wraps SQLite's C calls so that handles are released by destructors and failures come back as
// values. open() returns a connection whose schema could be read; prepare() turns SQL and values
// into a SqlStatement, and exec() and query_int() are built on prepare() and step(). A statement
// keeps a plain pointer to its connection, so it must be destroyed before the SqliteDb. Moving a
// statement empties the source, which keeps a handle from being finalized twice.
SqlStatement::SqlStatement(SqlStatement&& o) noexcept : stmt_(o.stmt_), db_(o.db_) { o.stmt_ = nullptr; }

SqlStatement& SqlStatement::operator=(SqlStatement&& o) noexcept {
  if (this != &o) {
    sqlite3_finalize(stmt_);
    stmt_ = o.stmt_;
    db_ = o.db_;
    o.stmt_ = nullptr;
  }
  return *this;
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

Result<bool> SqlStatement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return Error(std::string("database: ") + sqlite3_errmsg(db_));
}

int64_t SqlStatement::column_int(int i) const { return sqlite3_column_int64(stmt_, i); }

std::string SqlStatement::column_text(int i) const {
  const unsigned char* p = sqlite3_column_text(stmt_, i);
  // The length is asked for after the text, since sqlite3_column_text may convert the value to
  // UTF-8 and change its size. Using it keeps embedded zero bytes; SQL NULL comes out as an empty
  // string.
  int n = sqlite3_column_bytes(stmt_, i);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

Result<std::unique_ptr<SqliteDb>> SqliteDb::open(const std::string& path, int busy_timeout_ms) {
  // A new file is made owner-only (SQLite would make it 0644); its journals take the
  // file's mode. An existing file keeps its mode; a path that cannot be made is
  // reported by SQLite below.
  if (!path.empty() && path != ":memory:" && !path.starts_with("file:")) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owned before rc is looked at: SQLite usually hands back a handle even when opening fails, and
  // that handle holds the error text and must still be closed.
  std::unique_ptr<SqliteDb> db(new SqliteDb(raw));
  if (rc != SQLITE_OK) return db->error("cannot open " + path);
  sqlite3_busy_timeout(raw, busy_timeout_ms);
  // Reading the schema fails at once on a file that is not a database.
  if (auto st = db->exec("PRAGMA foreign_keys = ON"); !st.ok()) return st.error();
  if (auto n = db->query_int("SELECT count(*) FROM sqlite_master"); !n.ok()) {
    return Error("cannot open " + path + ": " + n.error().message);
  }
  return db;
}

SqliteDb::~SqliteDb() { sqlite3_close(db_); }

Error SqliteDb::error(std::string_view what) const {
  std::string msg(what);
  msg += ": ";
  msg += db_ ? sqlite3_errmsg(db_) : "out of memory";
  return Error(std::move(msg));
}

Result<SqlStatement> SqliteDb::prepare(std::string_view sql, std::initializer_list<SqlValue> params) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    return error("database");
  }
  // Takes ownership before binding, so that a failed bind finalizes the statement on return.
  SqlStatement stmt(raw, db_);
  int i = 1;
  for (const SqlValue& v : params) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<int64_t>(v)) {
      rc = sqlite3_bind_int64(raw, i, std::get<int64_t>(v));
    } else if (std::holds_alternative<std::string_view>(v)) {
      auto s = std::get<std::string_view>(v);
      // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before the
      // statement is stepped.
      rc = sqlite3_bind_text(raw, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(raw, i);
    }
    if (rc != SQLITE_OK) return error("database");
    ++i;
  }
  return stmt;
}

Status SqliteDb::exec(std::string_view sql, std::initializer_list<SqlValue> params) {
  auto stmt = prepare(sql, params);
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) return Status::success();
  }
}

// No row gives an empty optional, while a SQL NULL in the first column reads as 0.
Result<std::optional<int64_t>> SqliteDb::query_int(std::string_view sql, std::initializer_list<SqlValue> params) {
  auto stmt = prepare(sql, params);
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::optional<int64_t>();
  return std::optional<int64_t>(stmt->column_int(0));
}

int64_t SqliteDb::last_insert_id() const { return sqlite3_last_insert_rowid(db_); }

// IMMEDIATE takes the write lock here, so a clash with another writer shows at begin() and not at
// a write midway.
Status SqliteDb::begin() { return exec("BEGIN IMMEDIATE"); }
Status SqliteDb::commit() { return exec("COMMIT"); }
void SqliteDb::rollback() { (void)exec("ROLLBACK"); }

}  // namespace court::platform
