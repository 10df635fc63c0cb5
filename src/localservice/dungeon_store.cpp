// Stage dungeons: its tables in the service's file and their store.
#include <string>

#include "base/result.h"
#include "localservice/dungeon_service.h"
#include "localservice/store_rows.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

using platform::SqliteDb;

// Stage stars, clears, chests, attempts, refreshes and rankings.
Status step_stage_dungeons(SqliteDb& db) {
  // The list runs top to bottom, so both indexes on dungeon_totals come after the table they need.
  // IF NOT EXISTS lets the step run again on a file that already has these tables without touching
  // their rows; it also means that editing a column here does not change a table that already
  // exists.
  for (const char* sql : {
           // Roles given their starting entry currency.
           "CREATE TABLE IF NOT EXISTS dungeon_roles (role_id INTEGER PRIMARY KEY REFERENCES roles(id))",
           // Per stage: the best stars and the clears spent on `day` (the service day).
           "CREATE TABLE IF NOT EXISTS dungeon_stages ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), kind INTEGER NOT NULL, stage INTEGER NOT NULL,"
           " stars INTEGER NOT NULL, spent INTEGER NOT NULL, day INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, kind, stage))",
           "CREATE TABLE IF NOT EXISTS dungeon_chests ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), kind INTEGER NOT NULL, chest TEXT NOT NULL,"
           " PRIMARY KEY (role_id, kind, chest))",
           // Counts of a service day: attempts bought per dungeon, pet refreshes.
           "CREATE TABLE IF NOT EXISTS dungeon_days ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), name TEXT NOT NULL, day INTEGER NOT NULL,"
           " value INTEGER NOT NULL, PRIMARY KEY (role_id, name))",
           // The role's own counters: honour, attainment, pet experience, charisma.
           "CREATE TABLE IF NOT EXISTS dungeon_counters ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), name TEXT NOT NULL, value INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, name))",
           // Fashion scores per stage (ever and of `day`) and their sums per role; seq
           // orders who reached a sum first.
           "CREATE TABLE IF NOT EXISTS dungeon_scores ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), stage INTEGER NOT NULL, best INTEGER NOT NULL,"
           " day INTEGER NOT NULL, day_best INTEGER NOT NULL, PRIMARY KEY (role_id, stage))",
           "CREATE TABLE IF NOT EXISTS dungeon_totals ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), best INTEGER NOT NULL, best_seq INTEGER NOT NULL,"
           " day INTEGER NOT NULL, day_total INTEGER NOT NULL, day_seq INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS dungeon_totals_best ON dungeon_totals (best DESC, best_seq, role_id)",
           "CREATE INDEX IF NOT EXISTS dungeon_totals_day ON dungeon_totals (day, day_total DESC, day_seq, role_id)",
           "CREATE TABLE IF NOT EXISTS dungeon_meta (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
       }) {
    // The first failure ends the step, and statements already run stay applied unless the caller
    // wraps the step in a transaction and rolls back.
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// Records only that the role has been started; no currency is added here. A caller that gets true
// must grant it in the same transaction, or a failure in between would leave the role marked but
// without its currency.
Result<bool> DungeonStore::start_role(int64_t role_id) {
  auto had = db_->query_int("SELECT 1 FROM dungeon_roles WHERE role_id = ?", {role_id});
  if (!had.ok()) return had.error();
  // Tests whether a row was found, not the selected 1. A role already marked stops here, so the
  // plain INSERT below does not meet its primary key.
  if (*had) return false;
  if (auto st = db_->exec("INSERT INTO dungeon_roles (role_id) VALUES (?)", {role_id}); !st.ok()) return st.error();
  return true;
}

// The query has no ORDER BY because the map itself sorts by stage id. Stages the role has no row
// for are absent rather than zero.
Result<std::map<int32_t, StoredStage>> DungeonStore::stages(int64_t role_id, int kind, int64_t today) {
  std::map<int32_t, StoredStage> out;
  auto st = each_row(db_->prepare("SELECT stage, stars, spent, day FROM dungeon_stages WHERE role_id = ? AND kind = ?",
                                  {role_id, static_cast<int64_t>(kind)}),
                     [&](const platform::SqlStatement& s) {
                       StoredStage r;
                       r.stage = static_cast<int32_t>(s.column_int(0));
                       r.stars = static_cast<int>(s.column_int(1));
                       r.day = s.column_int(3);
                       // Resets by reading, so no nightly job is needed: a row with spent 2 and
                       // day 100 reads as spent 0 when today is 101. The returned day is still
                       // 100, so a caller that counts a new clear must set day to today before
                       // put_stage, or the clear would read as 0 again.
                       r.spent = r.day == today ? static_cast<int>(s.column_int(2)) : 0;
                       out[r.stage] = r;
                     });
  if (!st.ok()) return st.error();
  return out;
}

// Replaces the whole record and does not compare stars with the stored ones. To keep the best
// result, the caller has to start from what stages() returned and pass the higher value.
Status DungeonStore::put_stage(int64_t role_id, int kind, const StoredStage& s) {
  return db_->exec(
      "INSERT INTO dungeon_stages (role_id, kind, stage, stars, spent, day) VALUES (?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (role_id, kind, stage) DO UPDATE SET stars = excluded.stars, spent = excluded.spent,"
      " day = excluded.day",
      {role_id, static_cast<int64_t>(kind), static_cast<int64_t>(s.stage), static_cast<int64_t>(s.stars),
       static_cast<int64_t>(s.spent), s.day});
}

// Returns the number of stages reset, not of clears given back: stages with 2, 0 and 1 spent today
// give 2. A kind listed twice adds nothing the second time, as its rows are then at 0. An error on
// a later kind leaves earlier kinds already reset, so the caller's transaction must roll back.
Result<int> DungeonStore::restore_all(int64_t role_id, std::initializer_list<int> kinds, int64_t today) {
  int n = 0;
  for (int kind : kinds) {
    // Counted before the UPDATE with the same condition, since afterwards no row would match spent
    // > 0. Rows of an earlier day are left alone because they already read as 0.
    auto had = db_->query_int("SELECT COUNT(*) FROM dungeon_stages WHERE role_id = ? AND kind = ? AND day = ? AND spent > 0",
                              {role_id, static_cast<int64_t>(kind), today});
    if (!had.ok()) return had.error();
    n += static_cast<int>(had->value_or(0));
    if (auto st = db_->exec("UPDATE dungeon_stages SET spent = 0 WHERE role_id = ? AND kind = ? AND day = ? AND spent > 0",
                            {role_id, static_cast<int64_t>(kind), today});
        !st.ok()) {
      return st.error();
    }
  }
  return n;
}

// Keys come back in text order, so "10" sorts before "2".
Result<std::vector<std::string>> DungeonStore::chests(int64_t role_id, int kind) {
  std::vector<std::string> out;
  auto st = each_row(db_->prepare("SELECT chest FROM dungeon_chests WHERE role_id = ? AND kind = ? ORDER BY chest",
                                  {role_id, static_cast<int64_t>(kind)}),
                     [&](const platform::SqlStatement& s) { out.push_back(s.column_text(0)); });
  if (!st.ok()) return st.error();
  return out;
}

// There is no ON CONFLICT clause on purpose of the key: adding a chest the role already has fails
// with an error instead of passing silently, so callers look in chests() first.
Status DungeonStore::add_chest(int64_t role_id, int kind, const std::string& key) {
  return db_->exec("INSERT INTO dungeon_chests (role_id, kind, chest) VALUES (?, ?, ?)",
                   {role_id, static_cast<int64_t>(kind), key});
}

Result<int> DungeonStore::day_count(int64_t role_id, const std::string& name, int64_t today) {
  auto v = db_->query_int("SELECT value FROM dungeon_days WHERE role_id = ? AND name = ? AND day = ?",
                          {role_id, name, today});
  if (!v.ok()) return v.error();
  return static_cast<int>(v->value_or(0));
}

// Stores an absolute value, so to count one more the caller reads day_count and writes the sum.
// The key has no day in it: each name keeps one row per role, and writing day 101 replaces the
// count of day 100.
Status DungeonStore::set_day_count(int64_t role_id, const std::string& name, int64_t today, int value) {
  return db_->exec(
      "INSERT INTO dungeon_days (role_id, name, day, value) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (role_id, name) DO UPDATE SET day = excluded.day, value = excluded.value",
      {role_id, name, today, static_cast<int64_t>(value)});
}

// Holds only names that have a row; a caller reads a missing name as 0.
Result<std::map<std::string, int64_t>> DungeonStore::counters(int64_t role_id) {
  std::map<std::string, int64_t> out;
  auto st = each_row(db_->prepare("SELECT name, value FROM dungeon_counters WHERE role_id = ?", {role_id}),
                     [&](const platform::SqlStatement& s) { out[s.column_text(0)] = s.column_int(1); });
  if (!st.ok()) return st.error();
  return out;
}

Status DungeonStore::add_counter(int64_t role_id, const std::string& name, int64_t amount) {
  // A zero amount writes nothing, so it does not create a row for a counter not yet used.
  if (amount == 0) return Status::success();
  // The sum is made inside the statement: value is the stored number and excluded.value the amount
  // passed in, so 40 with an amount of 15 becomes 55. A negative amount subtracts with no floor,
  // so a caller that spends must check the balance first.
  return db_->exec(
      "INSERT INTO dungeon_counters (role_id, name, value) VALUES (?, ?, ?)"
      " ON CONFLICT (role_id, name) DO UPDATE SET value = value + excluded.value",
      {role_id, name, amount});
}

// A stage with no row gives all zeros, not an error. Unlike stages(), day_best is returned as
// stored even when its day is past, so the caller must compare day before using it.
Result<DungeonStore::StageScore> DungeonStore::stage_score(int64_t role_id, int32_t stage) {
  StageScore out;
  auto st = each_row(db_->prepare("SELECT best, day, day_best FROM dungeon_scores WHERE role_id = ? AND stage = ?",
                                  {role_id, static_cast<int64_t>(stage)}),
                     [&](const platform::SqlStatement& s) {
                       out.best = s.column_int(0);
                       out.day = s.column_int(1);
                       out.day_best = s.column_int(2);
                     });
  if (!st.ok()) return st.error();
  return out;
}

Status DungeonStore::put_stage_score(int64_t role_id, int32_t stage, const StageScore& s) {
  return db_->exec(
      "INSERT INTO dungeon_scores (role_id, stage, best, day, day_best) VALUES (?, ?, ?, ?, ?)"
      " ON CONFLICT (role_id, stage) DO UPDATE SET best = excluded.best, day = excluded.day,"
      " day_best = excluded.day_best",
      {role_id, static_cast<int64_t>(stage), s.best, s.day, s.day_best});
}

// An empty optional means the role has no totals row. The day fields come back as stored, whatever
// day they belong to.
Result<std::optional<StoredTotals>> DungeonStore::totals(int64_t role_id) {
  std::optional<StoredTotals> out;
  auto st = each_row(
      db_->prepare("SELECT best, best_seq, day, day_total, day_seq FROM dungeon_totals WHERE role_id = ?", {role_id}),
      [&](const platform::SqlStatement& s) {
        // Filled by position: the SELECT order must match the field order of StoredTotals. All
        // five are int64_t, so a swapped pair would still compile.
        out = StoredTotals{s.column_int(0), s.column_int(1), s.column_int(2), s.column_int(3), s.column_int(4)};
      });
  if (!st.ok()) return st.error();
  return out;
}

// One row per role holds only its latest day. Once a role's totals are written for day 101,
// day_order(100) no longer finds it, so a day's ranking has to be read before newer scores replace
// it. A sequence number should change only with its sum, or the role would fall behind others with
// an equal score.
Status DungeonStore::put_totals(int64_t role_id, const StoredTotals& t) {
  return db_->exec(
      "INSERT INTO dungeon_totals (role_id, best, best_seq, day, day_total, day_seq) VALUES (?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (role_id) DO UPDATE SET best = excluded.best, best_seq = excluded.best_seq,"
      " day = excluded.day, day_total = excluded.day_total, day_seq = excluded.day_seq",
      {role_id, t.best, t.best_seq, t.day, t.day_total, t.day_seq});
}

// The sort matches the dungeon_totals_best index, so SQLite can walk it and stop at the limit. A
// limit of 0 gives no rows, and a negative one means no limit in SQLite.
Result<std::vector<RankedScore>> DungeonStore::best_order(int limit) {
  std::vector<RankedScore> out;
  auto st = each_row(db_->prepare("SELECT role_id, best FROM dungeon_totals WHERE best > 0"
                                  " ORDER BY best DESC, best_seq, role_id LIMIT ?",
                                  {static_cast<int64_t>(limit)}),
                     [&](const platform::SqlStatement& s) { out.push_back({s.column_int(0), s.column_int(1)}); });
  if (!st.ok()) return st.error();
  return out;
}

Result<std::vector<RankedScore>> DungeonStore::day_order(int64_t day, int limit) {
  std::vector<RankedScore> out;
  auto st = each_row(db_->prepare("SELECT role_id, day_total FROM dungeon_totals WHERE day = ? AND day_total > 0"
                                  " ORDER BY day_total DESC, day_seq, role_id LIMIT ?",
                                  {day, static_cast<int64_t>(limit)}),
                     [&](const platform::SqlStatement& s) { out.push_back({s.column_int(0), s.column_int(1)}); });
  if (!st.ok()) return st.error();
  return out;
}

// A place is one more than the number of roles ahead, and 0 means unranked. With scores 700 (seq
// 9), 500 (seq 3) and 500 (seq 5), the last has two ahead and takes place 3. Unlike best_order, no
// limit applies.
Result<int> DungeonStore::best_place(int64_t role_id) {
  auto t = totals(role_id);
  if (!t.ok()) return t.error();
  if (!*t || (*t)->best <= 0) return 0;
  // Spells out the ORDER BY of best_order as a comparison; the two must change together or a
  // role's place would disagree with the list. The role does not count itself, as its id is not
  // below itself.
  auto ahead = db_->query_int(
      "SELECT COUNT(*) FROM dungeon_totals WHERE best > ? OR (best = ? AND (best_seq < ? OR (best_seq = ? AND role_id < ?)))",
      {(*t)->best, (*t)->best, (*t)->best_seq, (*t)->best_seq, role_id});
  if (!ahead.ok()) return ahead.error();
  return static_cast<int>(ahead->value_or(0)) + 1;
}

Result<int> DungeonStore::day_place(int64_t role_id, int64_t day) {
  auto t = totals(role_id);
  if (!t.ok()) return t.error();
  // A row last written for another day counts as unranked on this one, as does a total of 0.
  if (!*t || (*t)->day != day || (*t)->day_total <= 0) return 0;
  auto ahead = db_->query_int(
      "SELECT COUNT(*) FROM dungeon_totals WHERE day = ? AND (day_total > ? OR (day_total = ? AND"
      " (day_seq < ? OR (day_seq = ? AND role_id < ?))))",
      {day, (*t)->day_total, (*t)->day_total, (*t)->day_seq, (*t)->day_seq, role_id});
  if (!ahead.ok()) return ahead.error();
  return static_cast<int>(ahead->value_or(0)) + 1;
}

// One counter serves all roles, starting at 1. The read and the write are separate statements, so
// the caller's transaction is what keeps two takers from getting the same number; a rollback also
// gives the number back.
Result<int64_t> DungeonStore::next_seq() {
  auto v = db_->query_int("SELECT value FROM dungeon_meta WHERE name = 'seq'");
  if (!v.ok()) return v.error();
  const int64_t next = v->value_or(0) + 1;
  if (auto st = db_->exec("INSERT INTO dungeon_meta (name, value) VALUES ('seq', ?)"
                          " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
                          {next});
      !st.ok()) {
    return st.error();
  }
  return next;
}

// The optional passes straight through, which keeps "nothing settled yet" distinct from a stored
// day 0.
Result<std::optional<int64_t>> DungeonStore::settled_day() {
  return db_->query_int("SELECT value FROM dungeon_meta WHERE name = 'settled_day'");
}

// Overwrites without comparing, so moving the day only forward is up to the caller. Set it in the
// same transaction as the payouts, so that neither is kept without the other.
Status DungeonStore::set_settled_day(int64_t day) {
  return db_->exec("INSERT INTO dungeon_meta (name, value) VALUES ('settled_day', ?)"
                   " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
                   {day});
}

}  // namespace court::localservice
