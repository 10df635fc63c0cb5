// The store of each role's adventures (role_adventures).
#include "localservice/adventure_service.h"

namespace court::localservice {

// Reads and writes one row per role. A role without a row gets the default record, whose empty day
// makes the caller start a fresh count, so new roles need no setup.
Result<StoredAdventures> AdventureStore::get(int64_t role_id) {
  auto stmt = db_->prepare("SELECT day, used, open_npc, open_eid FROM role_adventures WHERE role_id = ?", {role_id});
  if (!stmt.ok()) return stmt.error();
  auto row = stmt->step();
  if (!row.ok()) return row.error();
  StoredAdventures a;
  if (!*row) return a;
  a.day = stmt->column_text(0);
  a.used = static_cast<int>(stmt->column_int(1));
  a.open_npc = static_cast<int32_t>(stmt->column_int(2));
  a.open_eid = static_cast<int32_t>(stmt->column_int(3));
  return a;
}

// Writes the whole record over the old one. Pass one that came from get with its changes made,
// since fields left at their defaults would wipe the open adventure.
Status AdventureStore::put(int64_t role_id, const StoredAdventures& a) {
  return db_->exec(
      "INSERT INTO role_adventures (role_id, day, used, open_npc, open_eid) VALUES (?, ?, ?, ?, ?)"
      " ON CONFLICT(role_id) DO UPDATE SET day = excluded.day, used = excluded.used,"
      " open_npc = excluded.open_npc, open_eid = excluded.open_eid",
      {role_id, std::string_view(a.day), static_cast<int64_t>(a.used), static_cast<int64_t>(a.open_npc),
       static_cast<int64_t>(a.open_eid)});
}

}  // namespace court::localservice
