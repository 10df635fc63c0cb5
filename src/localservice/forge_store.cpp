// Equipment forge: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

}  // namespace

// The role's equipment pieces.
Status step_equipment_pieces(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
