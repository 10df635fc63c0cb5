// Stage dungeons: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

}  // namespace

// Stage stars, clears, chests, attempts, refreshes and rankings.
Status step_stage_dungeons(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
