// Celestial equipment, the fairy ring and the artifact: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

}  // namespace

// The role's celestial pieces, ring skills, artifact and wash.
Status step_gear(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
