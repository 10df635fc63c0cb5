// Court kitchen and dish development: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

}  // namespace

// The kitchen's grades, cookings, names and the heroes' dishes.
Status step_court_kitchen(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
