// Feasts: holding, joining, the guests' actions, flowers, gifts, prizes and sugar boxes: its tables in the service's file.
#include <string>

#include "localservice/feast_service.h"
#include "localservice/store_rows.h"

namespace court::localservice {

using platform::SqlStatement;

// Created by the schema step of the festivals (service_store.cpp) with the other
// festival tables; a table added later goes in a step of its own.
Status create_feast_tables(SqliteDb& db) {
  // Each statement is guarded by IF NOT EXISTS, so a second run changes nothing, and a table that
  // already exists keeps the columns it has. The index on (settled, ends_at) fits the queries that
  // fix `settled` and then take a range of `ends_at`; the one on (feast_id, id) lets last_messages
  // walk one feast from its newest row back.
  for (const char* sql : {
           // One partner a role, written both ways.
           "CREATE TABLE IF NOT EXISTS feast_partners ("
           " role_id INTEGER PRIMARY KEY, partner_id INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS feasts ("
           " id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, holder_id INTEGER NOT NULL,"
           " partner_id INTEGER NOT NULL, started_at INTEGER NOT NULL, ends_at INTEGER NOT NULL,"
           " settled INTEGER NOT NULL DEFAULT 0)",
           "CREATE INDEX IF NOT EXISTS feasts_unsettled ON feasts (settled, ends_at)",
           // A guest: its contribution and when it last rose (the ranking's tie), the
           // question it was asked and not yet answered, its sugar box.
           "CREATE TABLE IF NOT EXISTS feast_guests ("
           " feast_id INTEGER NOT NULL, role_id INTEGER NOT NULL, joined_seq INTEGER NOT NULL,"
           " contribution INTEGER NOT NULL DEFAULT 0, reached_at INTEGER NOT NULL DEFAULT 0,"
           " asked INTEGER NOT NULL DEFAULT 0, sugar_box INTEGER NOT NULL DEFAULT 0,"
           " PRIMARY KEY (feast_id, role_id))",
           "CREATE TABLE IF NOT EXISTS feast_uses ("
           " feast_id INTEGER NOT NULL, role_id INTEGER NOT NULL, action INTEGER NOT NULL, used INTEGER NOT NULL,"
           " PRIMARY KEY (feast_id, role_id, action))",
           "CREATE TABLE IF NOT EXISTS feast_stock ("
           " feast_id INTEGER NOT NULL, prize INTEGER NOT NULL, sold INTEGER NOT NULL,"
           " PRIMARY KEY (feast_id, prize))",
           "CREATE TABLE IF NOT EXISTS feast_messages ("
           " id INTEGER PRIMARY KEY, feast_id INTEGER NOT NULL, role_id INTEGER NOT NULL, text TEXT NOT NULL,"
           " at INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS feast_messages_of ON feast_messages (feast_id, id)",
       }) {
    // The first failure ends the loop, and what was created before it stays unless the caller's
    // own transaction rolls it back.
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

namespace {

// Reads by position, so the order here must match the column list of kFeastColumns; a column added
// to one has to be added to the other.
StoredFeast feast_of(const SqlStatement& s) {
  StoredFeast f;
  f.id = s.column_int(0);
  f.kind = static_cast<int32_t>(s.column_int(1));
  f.holder = s.column_int(2);
  f.partner = s.column_int(3);
  f.started_at = s.column_int(4);
  f.ends_at = s.column_int(5);
  f.settled = s.column_int(6) != 0;
  return f;
}
// Stops before any WHERE, so each query appends its own clause, starting with a space.
constexpr const char* kFeastColumns = "SELECT id, kind, holder_id, partner_id, started_at, ends_at, settled FROM feasts";

}  // namespace

Result<std::optional<int64_t>> FeastStore::role_named(int64_t zone_id, std::string_view name) {
  return db_->query_int("SELECT id FROM roles WHERE zone_id = ? AND name = ?", {zone_id, name});
}

// A failed query stays an error and is kept apart from 0, which means the query ran and found no
// row.
Result<int64_t> FeastStore::role_zone(int64_t role_id) {
  auto v = db_->query_int("SELECT zone_id FROM roles WHERE id = ?", {role_id});
  if (!v.ok()) return v.error();
  return v->value_or(0);
}

Result<int64_t> FeastStore::partner(int64_t role_id) {
  auto v = db_->query_int("SELECT partner_id FROM feast_partners WHERE role_id = ?", {role_id});
  if (!v.ok()) return v.error();
  return v->value_or(0);
}

// Two rows let partner() find either side by the primary key. The inserts are plain, so a role
// that already has a partner fails on that key instead of being paired anew. With a = 5 and b = 9,
// where 9 is already paired, (5, 9) is written before (9, 5) fails; only the caller's transaction
// can take the first row back.
Status FeastStore::set_partners(int64_t a, int64_t b) {
  if (auto st = db_->exec("INSERT INTO feast_partners (role_id, partner_id) VALUES (?, ?)", {a, b}); !st.ok()) return st;
  return db_->exec("INSERT INTO feast_partners (role_id, partner_id) VALUES (?, ?)", {b, a});
}

// `f.id` and `f.settled` are ignored: SQLite assigns the id, and the column default leaves the
// feast unsettled.
Result<int64_t> FeastStore::add_feast(const StoredFeast& f) {
  auto st = db_->exec("INSERT INTO feasts (kind, holder_id, partner_id, started_at, ends_at) VALUES (?, ?, ?, ?, ?)",
                      {static_cast<int64_t>(f.kind), f.holder, f.partner, f.started_at, f.ends_at});
  if (!st.ok()) return st.error();
  // Has to be read before any other insert on this connection, which would replace it.
  return db_->last_insert_id();
}

// Splits the unsettled feasts with ended_unsettled at `ends_at`: one ending at 1000 is running at
// 999 and ended at 1000, never both. `started_at` plays no part in the test.
Result<std::vector<StoredFeast>> FeastStore::running(int64_t now) {
  std::vector<StoredFeast> out;
  auto st = each_row(db_->prepare(std::string(kFeastColumns) + " WHERE settled = 0 AND ends_at > ? ORDER BY id", {now}),
                     [&](const SqlStatement& s) { out.push_back(feast_of(s)); });
  if (!st.ok()) return st.error();
  return out;
}

// The longest ended come first, with the id deciding between equal ends, so settle() pays them in
// a fixed order.
Result<std::vector<StoredFeast>> FeastStore::ended_unsettled(int64_t now) {
  std::vector<StoredFeast> out;
  auto st =
      each_row(db_->prepare(std::string(kFeastColumns) + " WHERE settled = 0 AND ends_at <= ? ORDER BY ends_at, id", {now}),
               [&](const SqlStatement& s) { out.push_back(feast_of(s)); });
  if (!st.ok()) return st.error();
  return out;
}

// If the role belongs to several running feasts, say 3 and 7, the lowest id wins, here 3.
// `role_id` must be a real role: 0 would match every feast held without a partner, since that is
// how "none" is stored.
Result<std::optional<StoredFeast>> FeastStore::running_of(int64_t role_id, int64_t now) {
  std::optional<StoredFeast> out;
  auto st = each_row(
      db_->prepare(std::string(kFeastColumns) +
                       " WHERE settled = 0 AND ends_at > ? AND (holder_id = ? OR partner_id = ? OR id IN"
                       " (SELECT feast_id FROM feast_guests WHERE role_id = ?)) ORDER BY id LIMIT 1",
                   {now, role_id, role_id, role_id}),
      [&](const SqlStatement& s) { out = feast_of(s); });
  if (!st.ok()) return st.error();
  return out;
}

// Once marked, a feast drops out of running(), running_of() and ended_unsettled() alike.
Status FeastStore::mark_settled(int64_t feast_id) {
  return db_->exec("UPDATE feasts SET settled = 1 WHERE id = ?", {feast_id});
}

Result<std::vector<StoredGuest>> FeastStore::guests(int64_t feast_id) {
  std::vector<StoredGuest> out;
  auto st = each_row(db_->prepare("SELECT role_id, contribution, reached_at, asked, sugar_box FROM feast_guests"
                                  " WHERE feast_id = ? ORDER BY joined_seq",
                                  {feast_id}),
                     [&](const SqlStatement& s) {
                       StoredGuest g;
                       g.role_id = s.column_int(0);
                       g.contribution = s.column_int(1);
                       g.reached_at = s.column_int(2);
                       g.asked = s.column_int(3) != 0;
                       g.sugar_box = s.column_int(4) != 0;
                       out.push_back(g);
                     });
  if (!st.ok()) return st.error();
  return out;
}

Status FeastStore::add_guest(int64_t feast_id, int64_t role_id) {
  // Numbers guests within one feast: with no guests MAX is NULL and the result is 1, after 1, 2, 3
  // it is 4. The read and the insert are separate statements and no key guards `joined_seq`, so
  // the caller's transaction must cover both.
  auto seq = db_->query_int("SELECT COALESCE(MAX(joined_seq), 0) + 1 FROM feast_guests WHERE feast_id = ?", {feast_id});
  if (!seq.ok()) return seq.error();
  // A role already in the feast fails on the primary key, so its contribution and flags are not
  // reset.
  return db_->exec("INSERT INTO feast_guests (feast_id, role_id, joined_seq) VALUES (?, ?, ?)",
                   {feast_id, role_id, seq->value_or(1)});
}

// Overwrites all four values instead of adding to them, so `g` should come from a guests() read in
// the same transaction, or a change made in between is lost. The place in the joining order is
// left alone.
Status FeastStore::put_guest(int64_t feast_id, const StoredGuest& g) {
  return db_->exec(
      "UPDATE feast_guests SET contribution = ?, reached_at = ?, asked = ?, sugar_box = ? WHERE feast_id = ? AND role_id = ?",
      {g.contribution, g.reached_at, static_cast<int64_t>(g.asked), static_cast<int64_t>(g.sugar_box), feast_id,
       g.role_id});
}

// An action not used yet has no key in the map, which means zero uses.
Result<std::map<int32_t, int32_t>> FeastStore::uses(int64_t feast_id, int64_t role_id) {
  std::map<int32_t, int32_t> out;
  auto st = each_row(db_->prepare("SELECT action, used FROM feast_uses WHERE feast_id = ? AND role_id = ?",
                                  {feast_id, role_id}),
                     [&](const SqlStatement& s) {
                       out[static_cast<int32_t>(s.column_int(0))] = static_cast<int32_t>(s.column_int(1));
                     });
  if (!st.ok()) return st.error();
  return out;
}

// The first use inserts 1 and later ones add to it, so a third call leaves 3. No limit is checked
// here; a caller that has one must compare uses() first, in the same transaction.
Status FeastStore::add_use(int64_t feast_id, int64_t role_id, int32_t action) {
  return db_->exec("INSERT INTO feast_uses (feast_id, role_id, action, used) VALUES (?, ?, ?, 1)"
                   " ON CONFLICT (feast_id, role_id, action) DO UPDATE SET used = used + 1",
                   {feast_id, role_id, static_cast<int64_t>(action)});
}

// Counts cover the whole feast, not one buyer, and a prize with no sale is absent.
Result<std::map<int32_t, int32_t>> FeastStore::sold(int64_t feast_id) {
  std::map<int32_t, int32_t> out;
  auto st = each_row(db_->prepare("SELECT prize, sold FROM feast_stock WHERE feast_id = ?", {feast_id}),
                     [&](const SqlStatement& s) {
                       out[static_cast<int32_t>(s.column_int(0))] = static_cast<int32_t>(s.column_int(1));
                     });
  if (!st.ok()) return st.error();
  return out;
}

// Adds a single sale without knowing how many may be sold, so that check belongs before the call.
Status FeastStore::add_sold(int64_t feast_id, int32_t prize) {
  return db_->exec("INSERT INTO feast_stock (feast_id, prize, sold) VALUES (?, ?, 1)"
                   " ON CONFLICT (feast_id, prize) DO UPDATE SET sold = sold + 1",
                   {feast_id, static_cast<int64_t>(prize)});
}

Status FeastStore::add_message(int64_t feast_id, int64_t role_id, std::string_view text, int64_t at) {
  return db_->exec("INSERT INTO feast_messages (feast_id, role_id, text, at) VALUES (?, ?, ?, ?)",
                   {feast_id, role_id, text, at});
}

// Sorting by id, not by `at`, keeps messages of the same second in the order they were written.
Result<std::vector<StoredMessage>> FeastStore::last_messages(int64_t feast_id, int limit) {
  std::vector<StoredMessage> out;
  auto st = each_row(db_->prepare("SELECT role_id, text, at FROM feast_messages WHERE feast_id = ?"
                                  " ORDER BY id DESC LIMIT ?",
                                  {feast_id, static_cast<int64_t>(limit)}),
                     [&](const SqlStatement& s) { out.push_back({s.column_int(0), s.column_text(1), s.column_int(2)}); });
  if (!st.ok()) return st.error();
  // The query yields newest first so that LIMIT keeps the latest rows, and this turns them round:
  // of ids 1 to 5 with a limit of 3, it reads 5, 4, 3 and returns 3, 4, 5.
  return std::vector<StoredMessage>(out.rbegin(), out.rend());
}

}  // namespace court::localservice
