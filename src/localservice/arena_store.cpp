// Arenas and the board-game ladder: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

}  // namespace

// The arenas' ladders, the tiered arena and the board climb.
Status step_arenas(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
