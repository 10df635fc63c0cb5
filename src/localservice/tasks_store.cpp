// Operation task lists: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

}  // namespace

// Task counters, claims, sign-ins, returning players and recall codes.
Status step_operate_tasks(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
