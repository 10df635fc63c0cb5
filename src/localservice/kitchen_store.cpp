// Court kitchen and dish development: its tables in the service's file and their store.
#include "platform/sqlite_db.h"
#include "base/result.h"
#include "localservice/kitchen_service.h"
#include "localservice/store_rows.h"

namespace court::localservice {

using platform::SqliteDb;

// The kitchen's grades, cookings, names and the heroes' dishes: per role the cookings
// in all; the best grade cooked per recipe; a log of every cooking (recipe, grade,
// service time in unix seconds) for the festival tasks that count them; the name
// given to a recipe's dish; per hero and recipe the best dish grade used.
Status step_court_kitchen(SqliteDb& db) {
  // The order matters: the log table must exist before its index. IF NOT EXISTS makes a second run
  // harmless, but it also means that editing a column here does not change a table that already
  // exists. The primary keys are the conflict targets of the upserts below, so the two must change
  // together.
  for (const char* sql : {
           "CREATE TABLE IF NOT EXISTS role_kitchen ("
           " role_id INTEGER PRIMARY KEY REFERENCES roles(id), cooked INTEGER NOT NULL)",
           "CREATE TABLE IF NOT EXISTS role_kitchen_best ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), recipe INTEGER NOT NULL, grade INTEGER NOT NULL,"
           " PRIMARY KEY (role_id, recipe))",
           "CREATE TABLE IF NOT EXISTS role_kitchen_log ("
           " id INTEGER PRIMARY KEY AUTOINCREMENT, role_id INTEGER NOT NULL REFERENCES roles(id),"
           " recipe INTEGER NOT NULL, grade INTEGER NOT NULL, at INTEGER NOT NULL)",
           "CREATE INDEX IF NOT EXISTS role_kitchen_log_role ON role_kitchen_log (role_id, at)",
           "CREATE TABLE IF NOT EXISTS role_kitchen_names ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), recipe INTEGER NOT NULL, name TEXT NOT NULL,"
           " PRIMARY KEY (role_id, recipe))",
           "CREATE TABLE IF NOT EXISTS role_hero_dishes ("
           " role_id INTEGER NOT NULL REFERENCES roles(id), hero_id INTEGER NOT NULL, recipe INTEGER NOT NULL,"
           " grade INTEGER NOT NULL, PRIMARY KEY (role_id, hero_id, recipe))"}) {
    // Stops at the first failing statement; those before it have already run, and this function
    // opens no transaction of its own.
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

// Combines two tables: the count from role_kitchen and the best grades from role_kitchen_best. A
// failure of either read fails the whole record, so a caller never gets half of one.
Result<modules::cooking::KitchenRecord> KitchenStore::record(int64_t role_id) {
  modules::cooking::KitchenRecord out;
  auto cooked = db_->query_int("SELECT cooked FROM role_kitchen WHERE role_id = ?", {role_id});
  if (!cooked.ok()) return cooked.error();
  // No row means the role has not cooked yet, which is a count of 0 and not an error.
  out.cooked = cooked->value_or(0);
  auto st = each_row(db_->prepare("SELECT recipe, grade FROM role_kitchen_best WHERE role_id = ?", {role_id}),
                     [&out](const platform::SqlStatement& s) {
                       out.best_grade[static_cast<int32_t>(s.column_int(0))] = static_cast<int32_t>(s.column_int(1));
                     });
  if (!st.ok()) return st.error();
  return out;
}

// Three separate writes that must stand or fall together. Nothing here groups them, so the caller
// needs an open transaction; otherwise a failure in the second would leave the count raised with
// no log row.
Status KitchenStore::add_cooking(int64_t role_id, int32_t recipe, int32_t grade, int64_t at) {
  // The first cooking inserts the row with 1; each later one hits the conflict on role_id and adds
  // 1 to the stored count.
  if (auto st = db_->exec("INSERT INTO role_kitchen (role_id, cooked) VALUES (?, 1)"
                          " ON CONFLICT (role_id) DO UPDATE SET cooked = cooked + 1",
                          {role_id});
      !st.ok()) {
    return st;
  }
  // In the update, plain `grade` is the stored value and `excluded.grade` the offered one. Stored
  // 4 with 2 offered stays 4; stored 2 with 5 offered becomes 5.
  if (auto st = db_->exec("INSERT INTO role_kitchen_best (role_id, recipe, grade) VALUES (?, ?, ?)"
                          " ON CONFLICT (role_id, recipe) DO UPDATE SET grade = MAX(grade, excluded.grade)",
                          {role_id, int64_t{recipe}, int64_t{grade}});
      !st.ok()) {
    return st;
  }
  // The log takes the grade of this cooking, not the best, and has no conflict rule: cooking the
  // same recipe twice gives two rows.
  return db_->exec("INSERT INTO role_kitchen_log (role_id, recipe, grade, at) VALUES (?, ?, ?, ?)",
                   {role_id, int64_t{recipe}, int64_t{grade}, at});
}

// Recipes without a given name are absent from the map; a role with no names gets an empty map,
// not an error.
Result<std::map<int32_t, std::string>> KitchenStore::names(int64_t role_id) {
  std::map<int32_t, std::string> out;
  auto st = each_row(db_->prepare("SELECT recipe, name FROM role_kitchen_names WHERE role_id = ?", {role_id}),
                     [&out](const platform::SqlStatement& s) {
                       out[static_cast<int32_t>(s.column_int(0))] = s.column_text(1);
                     });
  if (!st.ok()) return st.error();
  return out;
}

// A second name for the same recipe replaces the first. The rules on text and on who may name a
// dish are applied in do_name_dish, not here.
Status KitchenStore::put_name(int64_t role_id, int32_t recipe, const std::string& name) {
  // The name is player text: it reaches SQLite only as a bound parameter.
  return db_->exec("INSERT INTO role_kitchen_names (role_id, recipe, name) VALUES (?, ?, ?)"
                   " ON CONFLICT (role_id, recipe) DO UPDATE SET name = excluded.name",
                   {role_id, int64_t{recipe}, std::string_view(name)});
}

// The outer key is the hero and the inner one the recipe. The inner maps are created as rows
// arrive, so a hero without dishes has no entry at all.
Result<std::map<int32_t, std::map<int32_t, int32_t>>> KitchenStore::hero_dishes(int64_t role_id) {
  std::map<int32_t, std::map<int32_t, int32_t>> out;
  auto st = each_row(
      db_->prepare("SELECT hero_id, recipe, grade FROM role_hero_dishes WHERE role_id = ?", {role_id}),
      [&out](const platform::SqlStatement& s) {
        out[static_cast<int32_t>(s.column_int(0))][static_cast<int32_t>(s.column_int(1))] =
            static_cast<int32_t>(s.column_int(2));
      });
  if (!st.ok()) return st.error();
  return out;
}

// The same rows narrowed to one hero. It does not check that the role owns the hero: an unknown
// hero and one without dishes both give an empty map.
Result<std::map<int32_t, int32_t>> KitchenStore::hero_dishes(int64_t role_id, int32_t hero_id) {
  std::map<int32_t, int32_t> out;
  auto st = each_row(db_->prepare("SELECT recipe, grade FROM role_hero_dishes WHERE role_id = ? AND hero_id = ?",
                                  {role_id, int64_t{hero_id}}),
                     [&out](const platform::SqlStatement& s) {
                       out[static_cast<int32_t>(s.column_int(0))] = static_cast<int32_t>(s.column_int(1));
                     });
  if (!st.ok()) return st.error();
  return out;
}

// Unlike add_cooking, this overwrites without MAX: putting 2 over a stored 3 leaves 2. The caller
// has to make sure the new grade is higher, as do_use_dish does through cooking::use_dish.
Status KitchenStore::put_hero_dish(int64_t role_id, int32_t hero_id, int32_t recipe, int32_t grade) {
  return db_->exec("INSERT INTO role_hero_dishes (role_id, hero_id, recipe, grade) VALUES (?, ?, ?, ?)"
                   " ON CONFLICT (role_id, hero_id, recipe) DO UPDATE SET grade = excluded.grade",
                   {role_id, int64_t{hero_id}, int64_t{recipe}, int64_t{grade}});
}

}  // namespace court::localservice
