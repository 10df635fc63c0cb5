// Prize draws, eggs, wishes and the match games: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

namespace {

}  // namespace

// Prize pools, picks, wishes, eggs and the match games.
Status step_prize_draws(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
