// The role's activity and achievement rows.
#include "localservice/activity_store.h"

#include "localservice/forge_store.h"
#include "localservice/gear_store.h"

namespace court::localservice {

// Keeps a role's daily progress, item balances, attributes, chapter stars and claims as rows keyed
// by role id, each method running its own statements on the shared connection. ensure_day has to
// run before the day's other calls: it clears yesterday's tasks and chests and makes the
// activity_days row that add_points updates. Methods that take several statements, such as credit
// and add_counters, can stop halfway with earlier writes done, so they rely on the caller's
// transaction to undo them. Reads go through step() until it yields no row, and the first database
// error ends the method.
Result<bool> ActivityStore::ensure_day(int64_t role_id, const std::string& today) {
  auto stmt = db_->prepare("SELECT day FROM activity_days WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  // A role without a row falls through like one with an old day. The test is for a different date,
  // not a later one, so a clock set back also starts the day anew.
  if (*row && stmt->column_text(0) == today) return false;
  // Both deletes come before the new date is stored: once activity_days holds today, the next call
  // returns false early and would leave old tasks and chests in place.
  for (const char* sql : {"DELETE FROM activity_tasks WHERE role_id = ?", "DELETE FROM activity_chests WHERE role_id = ?"}) {
    if (auto st = db_->exec(sql, {role_id}); !st.ok()) return st.error();
  }
  auto st = db_->exec(
      "INSERT INTO activity_days (role_id, day, points) VALUES (?, ?, 0)"
      " ON CONFLICT (role_id) DO UPDATE SET day = excluded.day, points = 0",
      {role_id, today});
  if (!st.ok()) return st.error();
  return true;
}

// A role without an activity_days row gets the default day and points rather than an error; its
// tasks and chests are read all the same.
Result<service::DailyState> ActivityStore::day(int64_t role_id) {
  service::DailyState d;
  auto head = db_->prepare("SELECT day, points FROM activity_days WHERE role_id = ?", {role_id});
  if (!head.ok()) return head.error();
  auto row = head->step();
  if (!row.ok()) return row.error();
  if (*row) {
    d.day = head->column_text(0);
    d.points = head->column_int(1);
  }
  auto tasks = db_->prepare("SELECT uid, done FROM activity_tasks WHERE role_id = ? ORDER BY uid", {role_id});
  if (!tasks.ok()) return tasks.error();
  while (true) {
    auto r = tasks->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    d.tasks.push_back({static_cast<int>(tasks->column_int(0)), static_cast<int>(tasks->column_int(1))});
  }
  // No ORDER BY is needed here, since role_ids collects into a set and so hands the chest values
  // back ascending and without repeats.
  auto opened = role_ids(*db_, "SELECT value FROM activity_chests WHERE role_id = ?", role_id);
  if (!opened.ok()) return opened.error();
  d.opened.assign(opened->begin(), opened->end());
  return d;
}

// `done` is the new total and not a step: storing 2 and then 3 leaves 3, not 5.
Status ActivityStore::set_task_done(int64_t role_id, int uid, int done) {
  return db_->exec(
      "INSERT INTO activity_tasks (role_id, uid, done) VALUES (?, ?, ?)"
      " ON CONFLICT (role_id, uid) DO UPDATE SET done = excluded.done",
      {role_id, static_cast<int64_t>(uid), static_cast<int64_t>(done)});
}

// Without an activity_days row for the role the update changes nothing and the select below yields
// nothing, yet the call still succeeds. That is why ensure_day comes first.
Status ActivityStore::add_points(int64_t role_id, int64_t points) {
  if (auto st = db_->exec("UPDATE activity_days SET points = points + ? WHERE role_id = ?", {points, role_id}); !st.ok()) {
    return st;
  }
  // The day's points again under its date, kept past the day: the festival ladder sums a run's days.
  return db_->exec(
      "INSERT INTO festival_active_points (role_id, day, points) SELECT role_id, day, ? FROM activity_days"
      " WHERE role_id = ? ON CONFLICT (role_id, day) DO UPDATE SET points = points + excluded.points",
      {points, role_id});
}

// A plain insert: unlike set_task_done it has no conflict clause to turn a repeated value into an
// update, so the caller checks day().opened beforehand if a repeat matters.
Status ActivityStore::mark_chest(int64_t role_id, int value) {
  return db_->exec("INSERT INTO activity_chests (role_id, value) VALUES (?, ?)", {role_id, static_cast<int64_t>(value)});
}

// The sums are worked out here and not in SQL so that an overflow is caught before anything is
// written; if one of the three would overflow, none of them changes. The read and the write are
// separate statements, so they belong in one transaction.
Status ActivityStore::add_counters(int64_t role_id, int64_t experience, int64_t lead, int64_t support) {
  auto now = counters(role_id);
  if (!now.ok()) return now.error();
  int64_t e = 0, l = 0, s = 0;
  if (__builtin_add_overflow((*now)[0], experience, &e) || __builtin_add_overflow((*now)[1], lead, &l) ||
      __builtin_add_overflow((*now)[2], support, &s)) {
    return Error("role counters would pass 64 bits");
  }
  return db_->exec("UPDATE roles SET experience = ?, lead = ?, support = ? WHERE id = ?", {e, l, s, role_id});
}

// The order of the three values is fixed, as add_counters reads them by index. A missing role is
// an error here and not zeros, which also stops add_counters from updating no row and reporting
// success.
Result<std::vector<int64_t>> ActivityStore::counters(int64_t role_id) {
  auto stmt = db_->prepare("SELECT experience, lead, support FROM roles WHERE id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  if (!*row) return Error("no role with id " + std::to_string(role_id));
  return std::vector<int64_t>{stmt->column_int(0), stmt->column_int(1), stmt->column_int(2)};
}

Status ActivityStore::credit(int64_t role_id, const std::vector<service::ItemCredit>& items) {
  // `this->` is needed because the parameter `items` hides the method of that name. The balances
  // are read once, and the loop keeps this copy up to date.
  auto have = this->items(role_id);
  if (!have.ok()) return have.error();
  for (const auto& it : items) {
    // An equipment id is no balance: each one credited is a piece of its own.
    if (is_equipment_item(it.item_id)) {
      if (auto st = credit_pieces(*db_, role_id, it.item_id, it.count); !st.ok()) return st;
      continue;
    }
    if (is_celestial_item(it.item_id)) {
      if (auto st = credit_celestial(*db_, role_id, it.item_id, it.count); !st.ok()) return st;
      continue;
    }
    int64_t sum = 0;
    // A balance not yet in the map starts at 0 through operator[]. Negative counts are refused
    // too, so this path can only raise a balance.
    if (it.count < 0 || __builtin_add_overflow((*have)[it.item_id], it.count, &sum)) {
      return Error("item " + std::to_string(it.item_id) + " would pass 64 bits");
    }
    (*have)[it.item_id] = sum;
    // The row takes the finished sum, not the count. With 5 in stock, credits of 3 and 2 for the
    // same id write 8 and then 10, because the map already holds the 8.
    auto st = db_->exec(
        "INSERT INTO role_items (role_id, item_id, count) VALUES (?, ?, ?)"
        " ON CONFLICT (role_id, item_id) DO UPDATE SET count = excluded.count",
        {role_id, static_cast<int64_t>(it.item_id), sum});
    if (!st.ok()) return st;
  }
  return Status::success();
}

Result<std::map<int, int64_t>> ActivityStore::items(int64_t role_id) {
  std::map<int, int64_t> out;
  auto stmt = db_->prepare("SELECT item_id, count FROM role_items WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    out[static_cast<int>(stmt->column_int(0))] = stmt->column_int(1);
  }
  return out;
}

// Replaces the whole set: attributes absent from `attrs` are gone afterwards, and an empty list
// leaves the role with none. An id listed twice is inserted twice, with no conflict clause to
// merge the two.
Status ActivityStore::set_attributes(int64_t role_id, const std::vector<std::pair<int, int64_t>>& attrs) {
  if (auto st = db_->exec("DELETE FROM role_attributes WHERE role_id = ?", {role_id}); !st.ok()) return st;
  for (const auto& [id, value] : attrs) {
    auto st = db_->exec("INSERT INTO role_attributes (role_id, attr_id, value) VALUES (?, ?, ?)",
                        {role_id, static_cast<int64_t>(id), value});
    if (!st.ok()) return st;
  }
  return Status::success();
}

Result<std::vector<std::pair<int, int64_t>>> ActivityStore::attributes(int64_t role_id) {
  std::vector<std::pair<int, int64_t>> out;
  auto stmt = db_->prepare("SELECT attr_id, value FROM role_attributes WHERE role_id = ? ORDER BY attr_id", {role_id});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    out.emplace_back(static_cast<int>(stmt->column_int(0)), stmt->column_int(1));
  }
  return out;
}

// Overwrites whatever is stored, even with a lower number; keeping the best result is up to the
// caller.
Status ActivityStore::set_chapter_stars(int64_t role_id, int chapter, int64_t stars) {
  return db_->exec(
      "INSERT INTO chapter_stars (role_id, chapter, stars) VALUES (?, ?, ?)"
      " ON CONFLICT (role_id, chapter) DO UPDATE SET stars = excluded.stars",
      {role_id, static_cast<int64_t>(chapter), stars});
}

Result<std::map<int32_t, int64_t>> ActivityStore::chapter_stars(int64_t role_id) {
  std::map<int32_t, int64_t> out;
  auto stmt = db_->prepare("SELECT chapter, stars FROM chapter_stars WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    out[static_cast<int32_t>(stmt->column_int(0))] = stmt->column_int(1);
  }
  return out;
}

// Claims and tier claims live in separate tables, so the same id may stand in both without meaning
// the same claim.
Status ActivityStore::add_claim(int64_t role_id, int id) {
  return db_->exec("INSERT INTO achievement_claims (role_id, id) VALUES (?, ?)", {role_id, static_cast<int64_t>(id)});
}
Result<std::set<int32_t>> ActivityStore::claims(int64_t role_id) {
  return role_ids(*db_, "SELECT id FROM achievement_claims WHERE role_id = ?", role_id);
}
Status ActivityStore::add_tier_claim(int64_t role_id, int id) {
  return db_->exec("INSERT INTO tier_claims (role_id, id) VALUES (?, ?)", {role_id, static_cast<int64_t>(id)});
}
Result<std::set<int32_t>> ActivityStore::tier_claims(int64_t role_id) {
  return role_ids(*db_, "SELECT id FROM tier_claims WHERE role_id = ?", role_id);
}

// `sql` must take exactly one parameter, the role id, and have the id as its first column. Ids are
// narrowed to 32 bits, and repeated ones merge in the set.
Result<std::set<int32_t>> role_ids(platform::SqliteDb& db, std::string_view sql, int64_t role_id) {
  std::set<int32_t> out;
  auto stmt = db.prepare(sql, {role_id});
  if (!stmt.ok()) return stmt.error();
  while (true) {
    auto r = stmt->step();
    if (!r.ok()) return r.error();
    if (!*r) break;
    out.insert(static_cast<int32_t>(stmt->column_int(0)));
  }
  return out;
}

}  // namespace court::localservice
