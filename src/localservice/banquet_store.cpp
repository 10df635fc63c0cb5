// The store of each role's banquet standing (role_banquet).
#include "localservice/banquet_service.h"

namespace court::localservice {

// Loads and saves a role's standing as one row of role_banquet. The day change is handled on
// reading: get stamps the result with the caller's day and takes free_used and bought_today from
// the row only if the row was stored on that same day, while points, bought_left and subject carry
// over. Nothing is written by get, so the new day reaches the table once a caller hands the
// standing back to put, which replaces the whole row.
Result<StoredBanquet> BanquetStore::get(int64_t role_id, const std::string& today) {
  auto stmt = db_->prepare(
      "SELECT points, day, free_used, bought_today, bought_left, subject FROM role_banquet WHERE role_id = ?",
      {role_id});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  StoredBanquet b;
  b.day = today;
  if (!*row) return b;
  b.points = stmt->column_int(0);
  b.bought_left = static_cast<int>(stmt->column_int(4));
  b.subject = static_cast<int32_t>(stmt->column_int(5));
  // A row of an earlier day with free_used 2 and bought_left 3 reads as 0 and 3.
  if (stmt->column_text(1) == today) {
    b.free_used = static_cast<int>(stmt->column_int(2));
    b.bought_today = static_cast<int>(stmt->column_int(3));
  }
  return b;
}

Status BanquetStore::put(int64_t role_id, const StoredBanquet& b) {
  return db_->exec(
      "INSERT INTO role_banquet (role_id, points, day, free_used, bought_today, bought_left, subject)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)"
      " ON CONFLICT(role_id) DO UPDATE SET points = excluded.points, day = excluded.day,"
      " free_used = excluded.free_used, bought_today = excluded.bought_today,"
      " bought_left = excluded.bought_left, subject = excluded.subject",
      {role_id, b.points, std::string_view(b.day), static_cast<int64_t>(b.free_used),
       static_cast<int64_t>(b.bought_today), static_cast<int64_t>(b.bought_left), static_cast<int64_t>(b.subject)});
}

}  // namespace court::localservice
