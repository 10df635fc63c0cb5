// The festival fashion dungeon, the fashion shops and the fashion-making activity: its tables in the service's file.
#include <algorithm>

#include "base/result.h"
#include "localservice/festival_service.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

using platform::SqliteDb;
namespace fd = modules::festival_dungeon;

// Created by the schema step of the festivals (service_store.cpp) with the other
// festival tables; a table added later goes in a step of its own.
Status create_festival_tables(SqliteDb& db) {
  // IF NOT EXISTS lets the step run again on a file that has the tables, but it also leaves an
  // existing table as it is: a column added here would not reach such a file. Each ON CONFLICT
  // clause in the store methods names exactly a primary key declared here, and SQLite rejects the
  // statement if the two no longer match.
  for (const char* sql : {
           // Best stars and score of a role's stage, its plays, and when the score last rose.
           "CREATE TABLE IF NOT EXISTS festival_stages ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, stage INTEGER NOT NULL,"
           " stars INTEGER NOT NULL, score INTEGER NOT NULL, plays INTEGER NOT NULL, score_at INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, stage))",
           "CREATE INDEX IF NOT EXISTS festival_stages_run ON festival_stages (sub_id)",
           // Discount cards held.
           "CREATE TABLE IF NOT EXISTS discount_cards ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), card_id INTEGER NOT NULL, count INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, card_id))",
           // The tiers a role made in a making run, and the one each slot shows by choice.
           "CREATE TABLE IF NOT EXISTS making_tiers ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, slot INTEGER NOT NULL,"
           " tier INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, slot, tier))",
           "CREATE TABLE IF NOT EXISTS making_chosen ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, slot INTEGER NOT NULL,"
           " tier INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, slot))",
           // Points and the declaration (declared_at 0: none).
           "CREATE TABLE IF NOT EXISTS making_designs ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, points INTEGER NOT NULL,"
           " points_at INTEGER NOT NULL, declared_at INTEGER NOT NULL, tags TEXT NOT NULL, occasions TEXT NOT NULL,"
           " PRIMARY KEY (role_id, sub_id))",
       }) {
    // The first failure ends the step, and the statements after it are not tried.
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// The comma goes in front of an id only when something is already written, so the text has no
// comma at either end. Order and duplicates are kept.
std::string id_list_text(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

// Expects text written by `id_list_text`: `std::stol` throws on a part that does not start with a
// number, such as the empty middle part of "2,,5".
std::vector<int32_t> id_list_of(const std::string& text) {
  std::vector<int32_t> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    // The last id has no comma after it, so the end of the text takes its place. For "2,5" the
    // first pass stops at 1 and goes on from 2; the second takes 3 as the end, sets `at` to 4 and
    // the loop ends.
    if (comma == std::string::npos) comma = text.size();
    out.push_back(static_cast<int32_t>(std::stol(text.substr(at, comma - at))));
    at = comma + 1;
  }
  return out;
}

namespace {

// The statement must take the run as its one parameter and select the role, the score and the time
// it was reached, in that order, since the columns are read by position. Neither query that uses
// it sorts, so callers must not rely on the order of the entrants.
Result<std::vector<common::RankEntrant>> entrants_of(SqliteDb& db, std::string_view sql, int32_t sub_id) {
  auto stmt = db.prepare(sql, {int64_t{sub_id}});
  if (!stmt.ok()) return stmt.error();
  std::vector<common::RankEntrant> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) return out;
    out.push_back({stmt->column_int(0), stmt->column_int(1), stmt->column_int(2)});
  }
}

}  // namespace

// A role with no stage in the run gets an empty list. `score_at` is not read back here; it serves
// `dungeon_entrants`.
Result<std::vector<fd::StageResult>> FestivalStore::stages(int64_t role_id, int32_t sub_id) {
  auto stmt = db_->prepare("SELECT stage, stars, score, plays FROM festival_stages WHERE role_id = ? AND sub_id = ?"
                           " ORDER BY stage",
                           {role_id, int64_t{sub_id}});
  if (!stmt.ok()) return stmt.error();
  std::vector<fd::StageResult> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) return out;
    fd::StageResult r;
    r.stage_id = static_cast<int32_t>(stmt->column_int(0));
    r.stars = static_cast<int32_t>(stmt->column_int(1));
    r.score = stmt->column_int(2);
    r.plays = static_cast<int32_t>(stmt->column_int(3));
    out.push_back(r);
  }
}

// Stars, score and plays are overwritten as given, so the caller must pass values already merged
// with the stored ones. Only `score_at` is compared: with 500 stored at time 10, writing 500 at 20
// keeps 10, and writing 620 at 30 sets 30. SQLite evaluates every SET expression against the old
// row, so the comparison sees the old score even though `score` is set by the same statement.
Status FestivalStore::put_stage(int64_t role_id, int32_t sub_id, const fd::StageResult& s, int64_t at) {
  return db_->exec(
      "INSERT INTO festival_stages (role_id, sub_id, stage, stars, score, plays, score_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (role_id, stage) DO UPDATE SET"
      " score_at = CASE WHEN excluded.score > festival_stages.score THEN excluded.score_at"
      " ELSE festival_stages.score_at END,"
      " stars = excluded.stars, score = excluded.score, plays = excluded.plays",
      {role_id, int64_t{sub_id}, int64_t{s.stage_id}, int64_t{s.stars}, s.score, int64_t{s.plays}, at});
}

// Stages at score 0 are kept out of the time, since the first write of a stage sets `score_at`
// whatever the score. Stages of 300 at time 10, 200 at 25 and 0 at 40 give 500 reached at 25.
Result<std::vector<common::RankEntrant>> FestivalStore::dungeon_entrants(int32_t sub_id) {
  return entrants_of(*db_,
                     "SELECT role_id, SUM(score), MAX(CASE WHEN score > 0 THEN score_at ELSE 0 END)"
                     " FROM festival_stages WHERE sub_id = ? GROUP BY role_id HAVING SUM(score) > 0",
                     sub_id);
}

Result<std::map<int32_t, int64_t>> FestivalStore::cards(int64_t role_id) {
  auto stmt = db_->prepare("SELECT card_id, count FROM discount_cards WHERE role_id = ? AND count > 0", {role_id});
  if (!stmt.ok()) return stmt.error();
  std::map<int32_t, int64_t> out;
  while (true) {
    auto row = stmt->step();
    if (!row.ok()) return row.error();
    if (!*row) return out;
    out[static_cast<int32_t>(stmt->column_int(0))] = stmt->column_int(1);
  }
}

// `count` is the new total and replaces the old one. A total of 0 keeps the row.
Status FestivalStore::set_card(int64_t role_id, int32_t card_id, int64_t count) {
  return db_->exec(
      "INSERT INTO discount_cards (role_id, card_id, count) VALUES (?, ?, ?)"
      " ON CONFLICT (role_id, card_id) DO UPDATE SET count = excluded.count",
      {role_id, int64_t{card_id}, count});
}

// Built from three reads, which agree with each other only if the caller holds a transaction
// around them or nothing writes in between. A role that has made nothing gets the default design
// and no error.
Result<StoredDesign> FestivalStore::design(int64_t role_id, int32_t sub_id) {
  StoredDesign out;
  {
    // The order by tier is what makes each slot's list ascending, as `StoredDesign` promises,
    // because the rows are appended as they come.
    auto stmt = db_->prepare("SELECT slot, tier FROM making_tiers WHERE role_id = ? AND sub_id = ? ORDER BY slot, tier",
                             {role_id, int64_t{sub_id}});
    if (!stmt.ok()) return stmt.error();
    while (true) {
      auto row = stmt->step();
      if (!row.ok()) return row.error();
      if (!*row) break;
      out.made[static_cast<int32_t>(stmt->column_int(0))].push_back(static_cast<int32_t>(stmt->column_int(1)));
    }
  }
  {
    auto stmt = db_->prepare("SELECT slot, tier FROM making_chosen WHERE role_id = ? AND sub_id = ?",
                             {role_id, int64_t{sub_id}});
    if (!stmt.ok()) return stmt.error();
    while (true) {
      auto row = stmt->step();
      if (!row.ok()) return row.error();
      if (!*row) break;
      out.chosen[static_cast<int32_t>(stmt->column_int(0))] = static_cast<int32_t>(stmt->column_int(1));
    }
  }
  auto stmt = db_->prepare(
      "SELECT points, points_at, declared_at, tags, occasions FROM making_designs WHERE role_id = ? AND sub_id = ?",
      {role_id, int64_t{sub_id}});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  // The key allows one row at most. Without one the points, times and lists keep their defaults,
  // while tiers read above still stand.
  if (*row) {
    out.points = stmt->column_int(0);
    out.points_at = stmt->column_int(1);
    out.declared_at = stmt->column_int(2);
    out.tags = id_list_of(stmt->column_text(3));
    out.occasions = id_list_of(stmt->column_text(4));
  }
  return out;
}

// A plain insert: adding a tier the role already has in that slot breaks the primary key and
// returns an error. The points are not touched; they are stored by `put_design`.
Status FestivalStore::add_tier(int64_t role_id, int32_t sub_id, int32_t slot, int32_t tier, int64_t at) {
  return db_->exec("INSERT INTO making_tiers (role_id, sub_id, slot, tier, at) VALUES (?, ?, ?, ?, ?)",
                   {role_id, int64_t{sub_id}, int64_t{slot}, int64_t{tier}, at});
}

// Each slot has one row, so a new choice replaces the old one. Whether the tier was ever made is
// not checked here.
Status FestivalStore::choose_tier(int64_t role_id, int32_t sub_id, int32_t slot, int32_t tier) {
  return db_->exec(
      "INSERT INTO making_chosen (role_id, sub_id, slot, tier) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (role_id, sub_id, slot) DO UPDATE SET tier = excluded.tier",
      {role_id, int64_t{sub_id}, int64_t{slot}, int64_t{tier}});
}

// Every column is replaced, so a caller changing one value should start from what `design`
// returned, or the declaration and the lists are lost. `made` and `chosen` are not written here;
// they have their own methods.
Status FestivalStore::put_design(int64_t role_id, int32_t sub_id, const StoredDesign& d) {
  return db_->exec(
      "INSERT INTO making_designs (role_id, sub_id, points, points_at, declared_at, tags, occasions)"
      " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (role_id, sub_id) DO UPDATE SET points = excluded.points,"
      " points_at = excluded.points_at, declared_at = excluded.declared_at, tags = excluded.tags,"
      " occasions = excluded.occasions",
      {role_id, int64_t{sub_id}, d.points, d.points_at, d.declared_at, id_list_text(d.tags),
       id_list_text(d.occasions)});
}

// MAX with two arguments is SQLite's scalar function, so it works within each row and needs no
// grouping. Points last raised at 50 and a declaration at 80 give 80; a later rise at 95 gives 95.
// Unlike the dungeon's list, a declared design with 0 points is kept.
Result<std::vector<common::RankEntrant>> FestivalStore::making_entrants(int32_t sub_id) {
  return entrants_of(*db_,
                     "SELECT role_id, points, MAX(points_at, declared_at) FROM making_designs"
                     " WHERE sub_id = ? AND declared_at > 0",
                     sub_id);
}

}  // namespace court::localservice
