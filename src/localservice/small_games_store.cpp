// The other festival games: their tables in the service's file.
#include "localservice/small_games_store.h"

#include "base/result.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

using platform::SqliteDb;

// Created by the schema step of the festival games (service_store.cpp) with the
// activity points', cake's, cards' and climb's tables; a table added later goes in a
// step of its own. Counts per role, run and name; eyesight games by their token's
// hash (the token itself is never kept).
Status create_small_games_tables(SqliteDb& db) {
  // The statements run in order and stop at the first failure, so the index comes after the table
  // it names. IF NOT EXISTS lets them run again on a file that already has them. The primary key
  // of small_game_counts is what the upsert in add_count conflicts on.
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS small_game_counts ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, name TEXT NOT NULL,"
           " n INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, name))",
           "CREATE TABLE IF NOT EXISTS small_game_eyesight ("
           " token_hash TEXT PRIMARY KEY, role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL,"
           " level INTEGER NOT NULL, rounds TEXT NOT NULL, started_at INTEGER NOT NULL, spent INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS small_game_eyesight_role ON small_game_eyesight (role_id, spent)",
       }) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// A name never counted has no row and reads as 0; an error means that the query itself failed.
Result<int64_t> SmallGamesStore::count(int64_t role_id, int32_t sub_id, const std::string& name) {
  auto v = db_->query_int("SELECT n FROM small_game_counts WHERE role_id = ? AND sub_id = ? AND name = ?",
                          {role_id, int64_t{sub_id}, name});
  if (!v.ok()) return v.error();
  return v->value_or(0);
}

// The first call for a key inserts n and later ones add to it: 3, then 2, leaves 5. The sum is
// made inside the statement, so callers need not read the count first.
Status SmallGamesStore::add_count(int64_t role_id, int32_t sub_id, const std::string& name, int64_t n) {
  return db_->exec(
      "INSERT INTO small_game_counts (role_id, sub_id, name, n) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (role_id, sub_id, name) DO UPDATE SET n = n + excluded.n",
      {role_id, int64_t{sub_id}, name, n});
}

// The older games are spent before the insert; in the other order the update would also spend the
// new game. The two statements belong in one transaction of the caller's. The new row starts
// unspent whatever game.spent says.
Status SmallGamesStore::start_eyesight(const std::string& token_hash, const StoredEyesight& game) {
  if (auto st = db_->exec("UPDATE small_game_eyesight SET spent = 1 WHERE role_id = ? AND spent = 0", {game.role_id});
      !st.ok()) {
    return st;
  }
  return db_->exec(
      "INSERT INTO small_game_eyesight (token_hash, role_id, sub_id, level, rounds, started_at, spent)"
      " VALUES (?, ?, ?, ?, ?, ?, 0)",
      {token_hash, game.role_id, int64_t{game.sub_id}, int64_t{game.level}, game.rounds, game.started_at});
}

// An unknown hash gives an empty optional, not an error. Spent games are returned too, so the
// caller must look at `spent` itself.
Result<std::optional<StoredEyesight>> SmallGamesStore::eyesight(const std::string& token_hash) {
  auto q = db_->prepare(
      "SELECT role_id, sub_id, level, rounds, started_at, spent FROM small_game_eyesight WHERE token_hash = ?",
      {token_hash});
  if (!q.ok()) return q.error();
  auto row = q->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::optional<StoredEyesight>();
  StoredEyesight g;
  // Columns are read by position and must follow the SELECT's order.
  g.role_id = q->column_int(0);
  g.sub_id = static_cast<int32_t>(q->column_int(1));
  g.level = static_cast<int32_t>(q->column_int(2));
  g.rounds = q->column_text(3);
  g.started_at = q->column_int(4);
  g.spent = q->column_int(5) != 0;
  return std::optional<StoredEyesight>(std::move(g));
}

// A hash with no row changes nothing and still succeeds.
Status SmallGamesStore::spend_eyesight(const std::string& token_hash) {
  return db_->exec("UPDATE small_game_eyesight SET spent = 1 WHERE token_hash = ?", {token_hash});
}

}  // namespace court::localservice
