// Arenas and the board-game ladder: its tables in the service's file and their store.
#include <algorithm>
#include <string>

#include "localservice/arena_service.h"
#include "localservice/store_rows.h"
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

// The arenas' ladders (a rank per role, per ladder and scope), each role's counts of
// the day per ladder, its arena points, the tiered arena's scores (seq orders who
// reached a score first), the board climbs with their heroes, raises and offers, and
// the last service day whose rankings were paid.
Status step_arenas(SqliteDb& db) {
  // Each statement has IF NOT EXISTS, so running the step again on a file that already has the
  // tables changes nothing. Tables come before their indexes. The unique index on (ladder,
  // role_id) leaves out the scope: a role holds one place per kind of ladder, whatever the zone.
  // The CHECK on arena_settlement keeps that table to a single row.
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS arena_ladders ("
           " ladder INTEGER NOT NULL, scope INTEGER NOT NULL, rank INTEGER NOT NULL,"
           " role_id INTEGER NOT NULL REFERENCES roles(id), PRIMARY KEY (ladder, scope, rank))",
           "CREATE UNIQUE INDEX IF NOT EXISTS arena_ladders_role ON arena_ladders (ladder, role_id)",
           "CREATE TABLE IF NOT EXISTS arena_days ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), ladder INTEGER NOT NULL, day INTEGER NOT NULL,"
           " free_used INTEGER NOT NULL, bought_today INTEGER NOT NULL, bought_left INTEGER NOT NULL,"
           " last_buy_at INTEGER NOT NULL, PRIMARY KEY (role_id, ladder))",
           "CREATE TABLE IF NOT EXISTS arena_points ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), points INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS tier_entries ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), zone_id INTEGER NOT NULL, score INTEGER NOT NULL,"
           " seq INTEGER NOT NULL, day INTEGER NOT NULL, used INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS tier_entries_order ON tier_entries (zone_id, score DESC, seq, role_id)",
           "CREATE TABLE IF NOT EXISTS board_climbs ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), zone_id INTEGER NOT NULL, day INTEGER NOT NULL,"
           " open_stage INTEGER NOT NULL, best_stage INTEGER NOT NULL, best_seq INTEGER NOT NULL,"
           " clears_today INTEGER NOT NULL, rewards_today INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS board_climbs_order ON board_climbs (zone_id, best_stage DESC, best_seq, role_id)",
           "CREATE TABLE IF NOT EXISTS board_heroes ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), hero_id INTEGER NOT NULL, hp INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, hero_id))",
           "CREATE TABLE IF NOT EXISTS board_raises ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), attr_id INTEGER NOT NULL, value INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, attr_id))",
           "CREATE TABLE IF NOT EXISTS board_offers ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), buff_id INTEGER NOT NULL, PRIMARY KEY (role_id, buff_id))",
           "CREATE TABLE IF NOT EXISTS arena_settlement (id INTEGER PRIMARY KEY CHECK (id = 1), day INTEGER NOT NULL)",
       }) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// These numbers are written into arena_ladders and arena_days. Changing them would cut existing
// rows off from their ladder.
int ladder_key(service::ArenaLadder ladder) { return ladder == service::ArenaLadder::zone ? 1 : 2; }

// Zone 7 gives scope 7 on the zone ladder and scope 0 on the cross ladder, so roles of different
// zones meet in the latter.
int64_t ladder_scope(service::ArenaLadder ladder, int64_t zone_id) {
  return ladder == service::ArenaLadder::zone ? zone_id : 0;
}

namespace {

// Reads one whole number and turns an absent value into 0. Callers lean on that: 0 is no rank, no
// points or no role. It suits only queries where a real 0 and a missing row may mean the same.
Result<int64_t> one_int(SqliteDb& db, std::string_view sql, std::initializer_list<SqlValue> params = {}) {
  auto v = db.query_int(sql, params);
  if (!v.ok()) return v.error();
  return v->value_or(0);
}

}  // namespace

// ---- Ladders ----------------------------------------------------------------------

Result<int> ArenaStore::rank_of(int ladder, int64_t scope, int64_t role_id) {
  auto r = one_int(*db_, "SELECT rank FROM arena_ladders WHERE ladder = ? AND scope = ? AND role_id = ?",
                   {static_cast<int64_t>(ladder), scope, role_id});
  if (!r.ok()) return r.error();
  return static_cast<int>(*r);
}

Result<int> ArenaStore::entrants(int ladder, int64_t scope) {
  // The highest rank stands for the number of roles. That holds as long as ranks run from 1
  // without gaps, which join and swap keep up; code that removes a role would have to close the
  // gap. coalesce gives 0 for an empty ladder.
  auto r = one_int(*db_, "SELECT coalesce(max(rank), 0) FROM arena_ladders WHERE ladder = ? AND scope = ?",
                   {static_cast<int64_t>(ladder), scope});
  if (!r.ok()) return r.error();
  return static_cast<int>(*r);
}

// Can be called on every request: a role already there keeps its rank and nothing is written.
Result<int> ArenaStore::join(int ladder, int64_t scope, int64_t role_id) {
  auto have = rank_of(ladder, scope, role_id);
  // Passes back an error as well as an existing rank.
  if (!have.ok() || *have > 0) return have;
  auto n = entrants(ladder, scope);
  if (!n.ok()) return n;
  // With 41 roles on the ladder the newcomer gets 42, and on an empty one 1. The count and the
  // insert are separate statements, so the caller's transaction has to span both; two roles given
  // the same rank would break the primary key.
  const int rank = *n + 1;
  if (auto st = db_->exec("INSERT INTO arena_ladders (ladder, scope, rank, role_id) VALUES (?, ?, ?, ?)",
                          {static_cast<int64_t>(ladder), scope, static_cast<int64_t>(rank), role_id});
      !st.ok()) {
    return st.error();
  }
  return rank;
}

// value carries the rank here, and the opponents list, the ranking and the settlement all read it
// from there. A range with from above to matches nothing and gives an empty list.
Result<std::vector<RankedRole>> ArenaStore::ranks(int ladder, int64_t scope, int from, int to) {
  std::vector<RankedRole> out;
  auto st = each_row(db_->prepare("SELECT role_id, rank FROM arena_ladders WHERE ladder = ? AND scope = ?"
                                  " AND rank BETWEEN ? AND ? ORDER BY rank",
                                  {static_cast<int64_t>(ladder), scope, static_cast<int64_t>(from),
                                   static_cast<int64_t>(to)}),
                     [&](const SqlStatement& s) { out.push_back({s.column_int(0), s.column_int(1)}); });
  if (!st.ok()) return st.error();
  return out;
}

// Gives 0 when nobody holds the rank.
Result<int64_t> ArenaStore::role_at(int ladder, int64_t scope, int rank) {
  return one_int(*db_, "SELECT role_id FROM arena_ladders WHERE ladder = ? AND scope = ? AND rank = ?",
                 {static_cast<int64_t>(ladder), scope, static_cast<int64_t>(rank)});
}

// Both ranks must be held and must differ; do_arena_challenge has checked this before it calls.
// For 12 and 8, the role at 12 steps aside to -1, the one at 8 moves to 12, then -1 moves to 8.
// join hands out ranks from 1 up, so -1 is free. Run it inside a transaction, or a failure midway
// leaves a role at -1.
Status ArenaStore::swap(int ladder, int64_t scope, int rank_a, int rank_b) {
  // Through a free rank: the key is checked row by row.
  const int64_t l = ladder, a = rank_a, b = rank_b;
  // The first parameter is the new rank and the last is the old one.
  constexpr std::string_view kMove = "UPDATE arena_ladders SET rank = ? WHERE ladder = ? AND scope = ? AND rank = ?";
  if (auto st = db_->exec(kMove, {int64_t{-1}, l, scope, a}); !st.ok()) return st;
  if (auto st = db_->exec(kMove, {a, l, scope, b}); !st.ok()) return st;
  return db_->exec(kMove, {b, l, scope, int64_t{-1}});
}

// The settlement walks these one by one. The cross ladder yields at most the single scope 0.
Result<std::vector<int64_t>> ArenaStore::scopes(int ladder) {
  std::vector<int64_t> out;
  auto st = each_row(db_->prepare("SELECT DISTINCT scope FROM arena_ladders WHERE ladder = ? ORDER BY scope",
                                  {static_cast<int64_t>(ladder)}),
                     [&](const SqlStatement& s) { out.push_back(s.column_int(0)); });
  if (!st.ok()) return st.error();
  return out;
}

// The new day begins on reading and nothing is written here. A row of day 100 with 5 free used, 2
// bought and 1 left, read on day 101, gives 0, 0 and 1. The reset reaches the file with the next
// put_day_counts.
Result<StoredArenaDay> ArenaStore::day_counts(int64_t role_id, int ladder, int64_t today) {
  auto stmt = db_->prepare(
      "SELECT day, free_used, bought_today, bought_left, last_buy_at FROM arena_days WHERE role_id = ? AND ladder = ?",
      {role_id, static_cast<int64_t>(ladder)});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  StoredArenaDay d;
  // Stamped with today even when the row is older, so that a later save files the counts under the
  // right day.
  d.day = today;
  // A role with no row yet starts with every count at zero.
  if (!*row) return d;
  // Read whatever the row's day is: unused purchases carry over, and the cool-down still has to
  // know the last purchase.
  d.bought_left = static_cast<int>(stmt->column_int(3));
  d.last_buy_at = stmt->column_int(4);
  if (stmt->column_int(0) == today) {
    d.free_used = static_cast<int>(stmt->column_int(1));
    d.bought_today = static_cast<int>(stmt->column_int(2));
  }
  return d;
}

Status ArenaStore::put_day_counts(int64_t role_id, int ladder, const StoredArenaDay& d) {
  // Overwrites the whole row, so pass a struct that came from day_counts with the changes made to
  // it. A fresh one would wipe the unused purchases.
  return db_->exec(
      "INSERT INTO arena_days (role_id, ladder, day, free_used, bought_today, bought_left, last_buy_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (role_id, ladder) DO UPDATE SET day = excluded.day,"
      " free_used = excluded.free_used, bought_today = excluded.bought_today, bought_left = excluded.bought_left,"
      " last_buy_at = excluded.last_buy_at",
      {role_id, static_cast<int64_t>(ladder), d.day, static_cast<int64_t>(d.free_used),
       static_cast<int64_t>(d.bought_today), static_cast<int64_t>(d.bought_left), d.last_buy_at});
}

Result<int64_t> ArenaStore::points(int64_t role_id) {
  return one_int(*db_, "SELECT points FROM arena_points WHERE role_id = ?", {role_id});
}

Status ArenaStore::add_points(const std::map<int64_t, int64_t>& role_points) {
  // In batches of whole numbers written into the statement (ids and counts only).
  constexpr size_t kBatch = 400;
  std::vector<std::string> values;
  for (const auto& [role, points] : role_points) {
    // A zero is skipped, so no row is made for a role that gains nothing.
    if (points != 0) values.push_back('(' + std::to_string(role) + ',' + std::to_string(points) + ')');
  }
  // 900 roles go out as 400, 400 and 100. With nothing to add the loop does not run, as an INSERT
  // with no values would not parse. The batches are separate statements, so only the caller's
  // transaction makes them all or nothing.
  for (size_t from = 0; from < values.size(); from += kBatch) {
    std::string sql = "INSERT INTO arena_points (role_id, points) VALUES ";
    for (size_t i = from; i < std::min(values.size(), from + kBatch); ++i) sql += (i > from ? "," : "") + values[i];
    // A role that has points already gets the sum, not a replacement. Calling this twice with the
    // same map therefore adds twice.
    sql += " ON CONFLICT (role_id) DO UPDATE SET points = arena_points.points + excluded.points";
    if (auto st = db_->exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// ---- Tiered arena -----------------------------------------------------------------

namespace {

// The column order is the one read_tier takes them in, so change both together. The trailing space
// matters, because callers append WHERE or ORDER BY directly.
constexpr std::string_view kTierColumns = "SELECT role_id, zone_id, score, seq, day, used FROM tier_entries ";

StoredTier read_tier(const SqlStatement& s) {
  return {s.column_int(0), s.column_int(1), s.column_int(2), s.column_int(3), s.column_int(4),
          static_cast<int>(s.column_int(5))};
}

}  // namespace

// An empty optional means the role has not entered the tiered arena; a failed read is an error
// instead.
Result<std::optional<StoredTier>> ArenaStore::tier(int64_t role_id) {
  std::optional<StoredTier> out;
  auto st = each_row(db_->prepare(std::string(kTierColumns) + "WHERE role_id = ?", {role_id}),
                     [&](const SqlStatement& s) { out = read_tier(s); });
  if (!st.ok()) return st.error();
  return out;
}

Status ArenaStore::put_tier(const StoredTier& t) {
  // seq is stored as given. A number fresh from next_seq places the role behind others who reached
  // the same score earlier, while writing back the old one keeps its place among them.
  return db_->exec(
      "INSERT INTO tier_entries (role_id, zone_id, score, seq, day, used) VALUES (?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (role_id) DO UPDATE SET zone_id = excluded.zone_id, score = excluded.score,"
      " seq = excluded.seq, day = excluded.day, used = excluded.used",
      {t.role_id, t.zone_id, t.score, t.seq, t.day, static_cast<int64_t>(t.used)});
}

Result<int64_t> ArenaStore::next_seq() {
  // One counter serves both tables: with 17 as the highest seq of the tiers and 23 of the climbs,
  // the next is 24. The inner coalesce is needed because SQLite's max of several arguments is NULL
  // if one of them is. The number is not reserved, so two calls with no write between them return
  // the same.
  return one_int(*db_,
                 "SELECT max(coalesce((SELECT max(seq) FROM tier_entries), 0),"
                 " coalesce((SELECT max(best_seq) FROM board_climbs), 0)) + 1");
}

Result<std::vector<RankedRole>> ArenaStore::tier_order(int64_t zone_id, int64_t low, int64_t high, int limit) {
  std::vector<RankedRole> out;
  // low is included and high is not, so neighbouring score ranges never share an entry.
  auto st = each_row(db_->prepare("SELECT role_id, score FROM tier_entries WHERE zone_id = ? AND score >= ?"
                                  " AND score < ? ORDER BY score DESC, seq, role_id LIMIT ?",
                                  {zone_id, low, high, static_cast<int64_t>(limit)}),
                     [&](const SqlStatement& s) { out.push_back({s.column_int(0), s.column_int(1)}); });
  if (!st.ok()) return st.error();
  return out;
}

Result<int> ArenaStore::tier_place(const StoredTier& t, int64_t low, int64_t high) {
  // Counts the entries ahead of t and adds one. The nested conditions spell out the ORDER BY of
  // tier_order and must change with it. With scores 50, 40 (seq 5) and 40 (seq 9), the last has
  // two ahead and stands third. The comparison uses the fields of t and not the stored row, so
  // pass a current one.
  auto n = one_int(*db_,
                   "SELECT count(*) FROM tier_entries WHERE zone_id = ? AND score >= ? AND score < ? AND"
                   " (score > ? OR (score = ? AND (seq < ? OR (seq = ? AND role_id < ?))))",
                   {t.zone_id, low, high, t.score, t.score, t.seq, t.seq, t.role_id});
  if (!n.ok()) return n.error();
  return static_cast<int>(*n) + 1;
}

Result<std::optional<StoredTier>> ArenaStore::nearest_tier(const StoredTier& t, int64_t low, int64_t high) {
  std::optional<StoredTier> out;
  // Distance counts in both directions: from 100, an entry at 108 is chosen over one at 90.
  // Between 90 and 110 the lower role id decides. The role itself is excluded, so being alone in
  // the range gives an empty optional.
  auto st = each_row(db_->prepare(std::string(kTierColumns) +
                                      "WHERE zone_id = ? AND score >= ? AND score < ? AND role_id <> ?"
                                      " ORDER BY abs(score - ?), role_id LIMIT 1",
                                  {t.zone_id, low, high, t.role_id, t.score}),
                     [&](const SqlStatement& s) { out = read_tier(s); });
  if (!st.ok()) return st.error();
  return out;
}

Result<std::vector<StoredTier>> ArenaStore::tier_entries() {
  std::vector<StoredTier> out;
  // pay_tiers numbers the places as the rows arrive, so the order is part of the result: zone by
  // zone, best first, with the same tie rules as tier_order.
  auto st = each_row(db_->prepare(std::string(kTierColumns) + "ORDER BY zone_id, score DESC, seq, role_id"),
                     [&](const SqlStatement& s) { out.push_back(read_tier(s)); });
  if (!st.ok()) return st.error();
  return out;
}

// ---- Board climb ------------------------------------------------------------------

Result<std::optional<StoredClimb>> ArenaStore::climb(int64_t role_id) {
  // A climb lies in four tables. The main row is read first and decides whether there is a climb
  // at all; the other three only fill in its heroes, raises and offers.
  std::optional<StoredClimb> out;
  auto st = each_row(db_->prepare("SELECT zone_id, day, open_stage, best_stage, best_seq, clears_today,"
                                  " rewards_today FROM board_climbs WHERE role_id = ?",
                                  {role_id}),
                     [&](const SqlStatement& s) {
                       StoredClimb c;
                       c.role_id = role_id;
                       c.zone_id = s.column_int(0);
                       c.day = s.column_int(1);
                       c.open_stage = static_cast<int32_t>(s.column_int(2));
                       c.best_stage = static_cast<int32_t>(s.column_int(3));
                       c.best_seq = s.column_int(4);
                       c.clears_today = static_cast<int>(s.column_int(5));
                       c.rewards_today = static_cast<int>(s.column_int(6));
                       out = std::move(c);
                     });
  if (!st.ok()) return st.error();
  // Without a main row there is nothing to attach details to, and the lambdas below dereference
  // out.
  if (!out) return out;
  st = each_row(db_->prepare("SELECT hero_id, hp FROM board_heroes WHERE role_id = ?", {role_id}),
                [&](const SqlStatement& s) { out->hp[static_cast<int32_t>(s.column_int(0))] = static_cast<int>(s.column_int(1)); });
  if (!st.ok()) return st.error();
  st = each_row(db_->prepare("SELECT attr_id, value FROM board_raises WHERE role_id = ?", {role_id}),
                [&](const SqlStatement& s) {
                  out->raises[static_cast<int32_t>(s.column_int(0))] = static_cast<int32_t>(s.column_int(1));
                });
  if (!st.ok()) return st.error();
  // Sorted in the query, since StoredClimb promises its offers in ascending order.
  st = each_row(db_->prepare("SELECT buff_id FROM board_offers WHERE role_id = ? ORDER BY buff_id", {role_id}),
                [&](const SqlStatement& s) { out->offered.push_back(static_cast<int32_t>(s.column_int(0))); });
  if (!st.ok()) return st.error();
  return out;
}

// Makes the file match c exactly, details included. It takes several statements, so the caller's
// transaction is what keeps a failure from leaving a climb with some of its details gone.
Status ArenaStore::put_climb(const StoredClimb& c) {
  if (auto st = db_->exec(
          "INSERT INTO board_climbs (role_id, zone_id, day, open_stage, best_stage, best_seq, clears_today,"
          " rewards_today) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (role_id) DO UPDATE SET"
          " zone_id = excluded.zone_id, day = excluded.day, open_stage = excluded.open_stage,"
          " best_stage = excluded.best_stage, best_seq = excluded.best_seq, clears_today = excluded.clears_today,"
          " rewards_today = excluded.rewards_today",
          {c.role_id, c.zone_id, c.day, static_cast<int64_t>(c.open_stage), static_cast<int64_t>(c.best_stage),
           c.best_seq, static_cast<int64_t>(c.clears_today), static_cast<int64_t>(c.rewards_today)});
      !st.ok()) {
    return st;
  }
  // Cleared before the inserts for two reasons: an entry no longer in c would otherwise stay
  // behind, and one still in c would collide with its old row, as these inserts have no ON
  // CONFLICT part.
  for (const char* sql : {"DELETE FROM board_heroes WHERE role_id = ?", "DELETE FROM board_raises WHERE role_id = ?",
                          "DELETE FROM board_offers WHERE role_id = ?"}) {
    if (auto st = db_->exec(sql, {c.role_id}); !st.ok()) return st;
  }
  for (const auto& [hero, hp] : c.hp) {
    if (auto st = db_->exec("INSERT INTO board_heroes (role_id, hero_id, hp) VALUES (?, ?, ?)",
                            {c.role_id, static_cast<int64_t>(hero), static_cast<int64_t>(hp)});
        !st.ok()) {
      return st;
    }
  }
  for (const auto& [attr, value] : c.raises) {
    if (auto st = db_->exec("INSERT INTO board_raises (role_id, attr_id, value) VALUES (?, ?, ?)",
                            {c.role_id, static_cast<int64_t>(attr), static_cast<int64_t>(value)});
        !st.ok()) {
      return st;
    }
  }
  // hp and raises are maps and cannot repeat a key, but this is a list: the same buff twice breaks
  // the primary key and fails the call.
  for (int32_t buff : c.offered) {
    if (auto st = db_->exec("INSERT INTO board_offers (role_id, buff_id) VALUES (?, ?)",
                            {c.role_id, static_cast<int64_t>(buff)});
        !st.ok()) {
      return st;
    }
  }
  return Status::success();
}

Result<std::vector<RankedRole>> ArenaStore::board_order(int64_t zone_id, int limit) {
  std::vector<RankedRole> out;
  // A climb that has cleared no stage has best_stage 0 and is left out of the ranking.
  auto st = each_row(db_->prepare("SELECT role_id, best_stage FROM board_climbs WHERE zone_id = ? AND best_stage > 0"
                                  " ORDER BY best_stage DESC, best_seq, role_id LIMIT ?",
                                  {zone_id, static_cast<int64_t>(limit)}),
                     [&](const SqlStatement& s) { out.push_back({s.column_int(0), s.column_int(1)}); });
  if (!st.ok()) return st.error();
  return out;
}

Result<int> ArenaStore::board_place(const StoredClimb& c) {
  // 0 means unranked, in line with board_order, which leaves such climbs out.
  if (c.best_stage == 0) return 0;
  // Mirrors the ORDER BY of board_order, so the two must change together. At best stage 30 with
  // seq 8, a role at stage 31 and one at 30 with seq 6 are ahead, which makes the place 3.
  auto n = one_int(*db_,
                   "SELECT count(*) FROM board_climbs WHERE zone_id = ? AND best_stage > 0 AND (best_stage > ? OR"
                   " (best_stage = ? AND (best_seq < ? OR (best_seq = ? AND role_id < ?))))",
                   {c.zone_id, static_cast<int64_t>(c.best_stage), static_cast<int64_t>(c.best_stage), c.best_seq,
                    c.best_seq, c.role_id});
  if (!n.ok()) return n.error();
  return static_cast<int>(*n) + 1;
}

Result<std::vector<int64_t>> ArenaStore::board_zones() {
  std::vector<int64_t> out;
  // Zones where nobody has cleared a stage are left out, so the settlement does not visit them.
  auto st = each_row(db_->prepare("SELECT DISTINCT zone_id FROM board_climbs WHERE best_stage > 0 ORDER BY zone_id"),
                     [&](const SqlStatement& s) { out.push_back(s.column_int(0)); });
  if (!st.ok()) return st.error();
  return out;
}

// ---- Settlement -------------------------------------------------------------------

Result<std::optional<int64_t>> ArenaStore::settled_day() {
  // Does not go through one_int, because a missing row must stay apart from day 0: settle_arenas
  // takes it as the very first request and starts the count without paying.
  auto v = db_->query_int("SELECT day FROM arena_settlement WHERE id = 1");
  if (!v.ok()) return v.error();
  return *v;
}

Status ArenaStore::set_settled_day(int64_t day) {
  // The fixed id makes each call overwrite the same row. settle_arenas calls it in the transaction
  // that pays, so the payment and the record of it stand or fall together.
  return db_->exec(
      "INSERT INTO arena_settlement (id, day) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET day = excluded.day",
      {day});
}

Result<std::map<int64_t, std::string>> role_names(SqliteDb& db, const std::vector<RankedRole>& ranked) {
  std::map<int64_t, std::string> out;
  // Saves a query for an empty list, such as the ladder leader's opponents.
  if (ranked.empty()) return out;
  std::string sql = "SELECT id, name FROM roles WHERE id IN (";
  // The ids are whole numbers, so they can be written straight into the statement.
  for (size_t i = 0; i < ranked.size(); ++i) sql += (i ? "," : "") + std::to_string(ranked[i].role_id);
  sql += ")";
  // Rows may come in any order, hence the map by id. A role that is not found has no key in it.
  auto st = each_row(db.prepare(sql), [&](const SqlStatement& s) { out[s.column_int(0)] = s.column_text(1); });
  if (!st.ok()) return st.error();
  return out;
}

}  // namespace court::localservice
