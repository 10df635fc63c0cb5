// Operation task lists: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"
#include "localservice/store_rows.h"
#include "localservice/tasks_service.h"

namespace court::localservice {

using platform::SqliteDb;

// Task counters, claims, sign-ins, returning players and recall codes: per role its
// last entry and the service days it entered; the counts the operator feeds (a log
// of moments, so a run or a day sums its own span); claims per run, list, row and
// day; the pass per run; the sign-in dates signed; the returning state; one recall
// code a role; recalls per run; wrong codes entered.
Status step_operate_tasks(SqliteDb& db) {
  // Each statement uses IF NOT EXISTS, so running the step again on a file that already has these
  // tables changes nothing. The primary keys carry rules the methods below rely on: one claim per
  // role, list, part, row and day, one sign per date, one recall per run and role. task_counts has
  // only a running id and task_recall_tries no key at all, because there equal entries must all be
  // kept.
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS task_seen ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), last_seen INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS task_login_days ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), day INTEGER NOT NULL, PRIMARY KEY (role_id, day))",
           "CREATE TABLE IF NOT EXISTS task_counts ("
           " id INTEGER PRIMARY KEY AUTOINCREMENT, role_id INTEGER NOT NULL REFERENCES roles(id),"
           " sub_id INTEGER NOT NULL, counter TEXT NOT NULL, n INTEGER NOT NULL, at INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS task_counts_role ON task_counts (role_id, counter, at)",
           "CREATE TABLE IF NOT EXISTS task_claims ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, part TEXT NOT NULL,"
           " row INTEGER NOT NULL, day TEXT NOT NULL, at INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, sub_id, part, row, day))",
           "CREATE TABLE IF NOT EXISTS task_pass ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, exp INTEGER NOT NULL,"
           " advanced INTEGER NOT NULL, extra_day INTEGER, PRIMARY KEY (role_id, sub_id))",
           "CREATE TABLE IF NOT EXISTS task_signs ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), sub_id INTEGER NOT NULL, date TEXT NOT NULL,"
           " paid INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, date))",
           "CREATE TABLE IF NOT EXISTS task_returning ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), since INTEGER NOT NULL, start_day INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS task_recall_codes ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), code TEXT NOT NULL UNIQUE)",
           "CREATE TABLE IF NOT EXISTS task_recalls ("
           " sub_id INTEGER NOT NULL, role_id INTEGER NOT NULL REFERENCES roles(id),"
           " recaller INTEGER NOT NULL REFERENCES roles(id), at INTEGER NOT NULL, PRIMARY KEY (sub_id, role_id))",
           "CREATE TABLE IF NOT EXISTS task_recall_tries ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), at INTEGER NOT NULL)"}) {
    // The first statement that fails ends the step with its status. Tables made by earlier
    // statements are not dropped here.
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// A role that has never entered has no row, so the result can be empty without being an error.
// Callers have to tell the two apart.
Result<std::optional<int64_t>> TasksStore::last_seen(int64_t role_id) {
  return db_->query_int("SELECT last_seen FROM task_seen WHERE role_id = ?", {role_id});
}

// The new moment replaces the old one without comparing them, so an earlier time would overwrite a
// later one. A caller that needs the previous entry has to read last_seen before this call.
Status TasksStore::set_last_seen(int64_t role_id, int64_t at) {
  return db_->exec("INSERT INTO task_seen (role_id, last_seen) VALUES (?, ?)"
                   " ON CONFLICT (role_id) DO UPDATE SET last_seen = excluded.last_seen",
                   {role_id, at});
}

// The key is role and day, and OR IGNORE drops a repeat, so a role that enters five times in one
// day still adds one day to login_days.
Status TasksStore::add_login_day(int64_t role_id, int64_t day) {
  return db_->exec("INSERT OR IGNORE INTO task_login_days (role_id, day) VALUES (?, ?)", {role_id, day});
}

// BETWEEN includes both ends: from day 10 to day 12 can give at most 3. A range whose start lies
// after its end gives 0.
Result<int64_t> TasksStore::login_days(int64_t role_id, int64_t from_day, int64_t to_day) {
  auto n = db_->query_int("SELECT COUNT(*) FROM task_login_days WHERE role_id = ? AND day BETWEEN ? AND ?",
                          {role_id, from_day, to_day});
  if (!n.ok()) return n.error();
  return n->value_or(0);
}

// Adds a log row instead of raising a stored total, which lets count sum any span afterwards. A
// row stored with sub_id 0 counts for every list, any other only for its own.
Status TasksStore::add_count(int64_t role_id, int32_t sub_id, const std::string& counter, int64_t n, int64_t at) {
  return db_->exec("INSERT INTO task_counts (role_id, sub_id, counter, n, at) VALUES (?, ?, ?, ?, ?)",
                   {role_id, int64_t{sub_id}, std::string_view(counter), n, at});
}

// Sums the rows of this list together with those of sub_id 0. With rows (sub 0, n 3), (sub 7, n 2)
// and (sub 8, n 5) in the span, list 7 gets 5. The span includes its start but not its end, so a
// row at the exact boundary of two adjoining spans is counted once, in the later one.
Result<int64_t> TasksStore::count(int64_t role_id, int32_t sub_id, const std::string& counter, Span span) {
  // SUM over no rows is NULL in SQL; COALESCE makes that 0, so a counter never fed reads as zero.
  auto n = db_->query_int(
      "SELECT COALESCE(SUM(n), 0) FROM task_counts WHERE role_id = ? AND counter = ? AND (sub_id = 0 OR sub_id = ?)"
      " AND at >= ? AND at < ?",
      {role_id, std::string_view(counter), int64_t{sub_id}, span.from, span.to});
  if (!n.ok()) return n.error();
  return n->value_or(0);
}

// The day is part of what is matched: the same row claimed under another day text does not count.
// The caller must pass exactly the text that add_claim stored.
Result<bool> TasksStore::claimed(int64_t role_id, int32_t sub_id, const std::string& part, int64_t row,
                                 const std::string& day) {
  auto n = db_->query_int(
      "SELECT COUNT(*) FROM task_claims WHERE role_id = ? AND sub_id = ? AND part = ? AND row = ? AND day = ?",
      {role_id, int64_t{sub_id}, std::string_view(part), row, std::string_view(day)});
  if (!n.ok()) return n.error();
  return n->value_or(0) > 0;
}

// A plain INSERT on purpose of the key: a second claim with the same role, list, part, row and day
// fails even if its time differs. The status must therefore be checked before a reward is treated
// as given.
Status TasksStore::add_claim(int64_t role_id, int32_t sub_id, const std::string& part, int64_t row, int64_t at,
                             const std::string& day) {
  return db_->exec("INSERT INTO task_claims (role_id, sub_id, part, row, day, at) VALUES (?, ?, ?, ?, ?, ?)",
                   {role_id, int64_t{sub_id}, std::string_view(part), row, std::string_view(day), at});
}

// The day is not looked at, so a row claimed on two days appears twice: row 3 on two days gives 3,
// 3. Use claimed_rows_of_day where each day stands alone.
Result<std::vector<int64_t>> TasksStore::claimed_rows(int64_t role_id, int32_t sub_id, const std::string& part) {
  std::vector<int64_t> out;
  auto st = each_row(db_->prepare("SELECT row FROM task_claims WHERE role_id = ? AND sub_id = ? AND part = ?"
                                  " ORDER BY row",
                                  {role_id, int64_t{sub_id}, std::string_view(part)}),
                     [&out](const platform::SqlStatement& s) { out.push_back(s.column_int(0)); });
  if (!st.ok()) return st.error();
  return out;
}

// With the day fixed, the primary key lets each row appear once, in ascending order.
Result<std::vector<int64_t>> TasksStore::claimed_rows_of_day(int64_t role_id, int32_t sub_id, const std::string& part,
                                                             const std::string& day) {
  std::vector<int64_t> out;
  auto st = each_row(db_->prepare("SELECT row FROM task_claims WHERE role_id = ? AND sub_id = ? AND part = ?"
                                  " AND day = ? ORDER BY row",
                                  {role_id, int64_t{sub_id}, std::string_view(part), std::string_view(day)}),
                     [&out](const platform::SqlStatement& s) { out.push_back(s.column_int(0)); });
  if (!st.ok()) return st.error();
  return out;
}

// Reads the claims of all roles for one part in a single query and groups them by role. A role
// without a claim has no entry in the map.
Result<std::map<int64_t, TasksStore::RoleClaims>> TasksStore::claims_of_run(int32_t sub_id, const std::string& part) {
  std::map<int64_t, RoleClaims> out;
  auto st = each_row(db_->prepare("SELECT role_id, row, at FROM task_claims WHERE sub_id = ? AND part = ?"
                                  " ORDER BY role_id, row",
                                  {int64_t{sub_id}, std::string_view(part)}),
                     [&out](const platform::SqlStatement& s) {
                       // The first row of a role creates its entry; the later ones find it again
                       // and add to it.
                       RoleClaims& c = out[s.column_int(0)];
                       c.rows.push_back(s.column_int(1));
                       // The query orders by row, not by time, so the latest moment has to be
                       // searched for: row 1 at 500 and row 2 at 300 must leave 500.
                       c.last_at = std::max(c.last_at, s.column_int(2));
                     });
  if (!st.ok()) return st.error();
  return out;
}

// A role with no stored pass gets a default Pass, not an error, so callers can go on from it and
// store the result with put_pass.
Result<TasksStore::Pass> TasksStore::pass(int64_t role_id, int32_t sub_id) {
  Pass out;
  auto st = each_row(db_->prepare("SELECT exp, advanced, extra_day FROM task_pass WHERE role_id = ? AND sub_id = ?",
                                  {role_id, int64_t{sub_id}}),
                     [&out](const platform::SqlStatement& s) {
                       out.exp = s.column_int(0);
                       out.advanced = s.column_int(1) != 0;
                       // extra_day may be NULL, and column_int alone would read that as 0. The
                       // text form tells them apart: NULL gives empty text, while a stored day 0
                       // gives "0" and is kept as a day.
                       if (s.column_text(2) != "") out.extra_day = s.column_int(2);
                     });
  if (!st.ok()) return st.error();
  return out;
}

Status TasksStore::put_pass(int64_t role_id, int32_t sub_id, const Pass& p) {
  // An absent extra day is stored as NULL, the form that pass reads back as absent.
  const platform::SqlValue extra = p.extra_day ? platform::SqlValue(*p.extra_day) : platform::SqlValue(nullptr);
  // The whole row is replaced: exp is set, not added, and an empty extra_day clears a stored one.
  // Change a Pass that was just read, or the other fields are lost.
  return db_->exec("INSERT INTO task_pass (role_id, sub_id, exp, advanced, extra_day) VALUES (?, ?, ?, ?, ?)"
                   " ON CONFLICT (role_id, sub_id) DO UPDATE SET exp = excluded.exp, advanced = excluded.advanced,"
                   " extra_day = excluded.extra_day",
                   {role_id, int64_t{sub_id}, p.exp, int64_t{p.advanced ? 1 : 0}, extra});
}

Result<std::vector<std::string>> TasksStore::signed_dates(int64_t role_id, int32_t sub_id, const std::string& month) {
  std::vector<std::string> out;
  // The dash closes the month, so a month text ending in 1 does not also match one ending in 12.
  // LIKE reads % and _ as wildcards, so the month must contain neither.
  const std::string like = month + "-%";
  auto st = each_row(db_->prepare("SELECT date FROM task_signs WHERE role_id = ? AND sub_id = ? AND date LIKE ?"
                                  " ORDER BY date",
                                  {role_id, int64_t{sub_id}, std::string_view(like)}),
                     [&out](const platform::SqlStatement& s) { out.push_back(s.column_text(0)); });
  if (!st.ok()) return st.error();
  return out;
}

// The key holds one sign per role, list and date; signing the same date again fails here, whatever
// was paid.
Status TasksStore::add_sign(int64_t role_id, int32_t sub_id, const std::string& date, int64_t paid, int64_t at) {
  return db_->exec("INSERT INTO task_signs (role_id, sub_id, date, paid, at) VALUES (?, ?, ?, ?, ?)",
                   {role_id, int64_t{sub_id}, std::string_view(date), paid, at});
}

// Empty when the role has no returning state. The two columns fill StoredReturning by position, so
// the SELECT order must follow the order of its fields.
Result<std::optional<StoredReturning>> TasksStore::returning(int64_t role_id) {
  std::optional<StoredReturning> out;
  auto st = each_row(db_->prepare("SELECT since, start_day FROM task_returning WHERE role_id = ?", {role_id}),
                     [&out](const platform::SqlStatement& s) { out = StoredReturning{s.column_int(0), s.column_int(1)}; });
  if (!st.ok()) return st.error();
  return out;
}

// There is one row per role, so a later return overwrites both values of the earlier one.
Status TasksStore::put_returning(int64_t role_id, const StoredReturning& r) {
  return db_->exec("INSERT INTO task_returning (role_id, since, start_day) VALUES (?, ?, ?)"
                   " ON CONFLICT (role_id) DO UPDATE SET since = excluded.since, start_day = excluded.start_day",
                   {role_id, r.since, r.start_day});
}

// Empty means the role has no code yet; a failed read comes back as an error instead.
Result<std::optional<std::string>> TasksStore::code_of(int64_t role_id) {
  std::optional<std::string> out;
  auto st = each_row(db_->prepare("SELECT code FROM task_recall_codes WHERE role_id = ?", {role_id}),
                     [&out](const platform::SqlStatement& s) { out = s.column_text(0); });
  if (!st.ok()) return st.error();
  return out;
}

// The code column is UNIQUE, so at most one role answers. The comparison is exact, including upper
// and lower case.
Result<std::optional<int64_t>> TasksStore::role_of_code(const std::string& code) {
  // The code is player text: it reaches SQLite only as a bound parameter.
  return db_->query_int("SELECT role_id FROM task_recall_codes WHERE code = ?", {std::string_view(code)});
}

// Fails in two cases: the role already has a code, or another role holds this one. Neither
// replaces what is stored.
Status TasksStore::put_code(int64_t role_id, const std::string& code) {
  return db_->exec("INSERT INTO task_recall_codes (role_id, code) VALUES (?, ?)", {role_id, std::string_view(code)});
}

// Looks from the recalled role to the one that recalled it; recalled counts in the other
// direction.
Result<std::optional<int64_t>> TasksStore::recaller_of(int32_t sub_id, int64_t role_id) {
  return db_->query_int("SELECT recaller FROM task_recalls WHERE sub_id = ? AND role_id = ?",
                        {int64_t{sub_id}, role_id});
}

Result<int64_t> TasksStore::recalled(int32_t sub_id, int64_t recaller) {
  auto n = db_->query_int("SELECT COUNT(*) FROM task_recalls WHERE sub_id = ? AND recaller = ?",
                          {int64_t{sub_id}, recaller});
  if (!n.ok()) return n.error();
  return n->value_or(0);
}

// role_id is the role that was recalled, recaller the one credited. The key leaves out the
// recaller, so within a run a role can be recalled once, and a second recaller's insert fails.
Status TasksStore::add_recall(int32_t sub_id, int64_t role_id, int64_t recaller, int64_t at) {
  return db_->exec("INSERT INTO task_recalls (sub_id, role_id, recaller, at) VALUES (?, ?, ?, ?)",
                   {int64_t{sub_id}, role_id, recaller, at});
}

// Counts from the given moment on, that moment included, with no upper end. As the caller moves it
// forward, older tries drop out without being deleted.
Result<int64_t> TasksStore::wrong_tries(int64_t role_id, int64_t from) {
  auto n = db_->query_int("SELECT COUNT(*) FROM task_recall_tries WHERE role_id = ? AND at >= ?", {role_id, from});
  if (!n.ok()) return n.error();
  return n->value_or(0);
}

// Two wrong codes in the same second make two rows and count as two.
Status TasksStore::add_wrong_try(int64_t role_id, int64_t at) {
  return db_->exec("INSERT INTO task_recall_tries (role_id, at) VALUES (?, ?)", {role_id, at});
}

}  // namespace court::localservice
