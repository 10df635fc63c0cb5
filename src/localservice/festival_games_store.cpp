// The festival activity points, cake making, card flip and climb: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

// Created by the schema step of the festival games (service_store.cpp) with the small
// games' tables; a table added later goes in a step of its own. The cake's grams and
// the heights are the frame's counters, the ladders' claims its claims.
Status create_festival_games_tables(SqliteDb& db) {
  for (const char* sql : {
           // Each service day's daily-activity points, credited with them (ActivityStore::add_points):
           // the day's own state resets, the festival ladder sums these over a run's days.
           "CREATE TABLE IF NOT EXISTS festival_active_points ("
           " role_id INTEGER NOT NULL, day TEXT NOT NULL, points INTEGER NOT NULL, PRIMARY KEY (role_id, day))",
           // The role's board of a card-flip run: its festival day, board id, resets made
           // that day and the slots opened (digits 0-5, in the order opened).
           "CREATE TABLE IF NOT EXISTS festival_cards ("
           " role_id INTEGER NOT NULL, sub_id INTEGER NOT NULL, day INTEGER NOT NULL, board INTEGER NOT NULL,"
           " resets INTEGER NOT NULL, opened TEXT NOT NULL, PRIMARY KEY (role_id, sub_id))",
           // The type-4 climbing items used in a run, each in force until `until`.
           "CREATE TABLE IF NOT EXISTS festival_climb_boosts ("
           " role_id INTEGER NOT NULL, sub_id INTEGER NOT NULL, item INTEGER NOT NULL, percent INTEGER NOT NULL,"
           " until INTEGER NOT NULL, PRIMARY KEY (role_id, sub_id, item))"}) {
    if (auto st = db.exec(sql); !st.ok()) return st;
  }
  return Status::success();
}

}  // namespace court::localservice
