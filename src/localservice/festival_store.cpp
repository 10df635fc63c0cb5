// The festival fashion dungeon, the fashion shops and the fashion-making activity: its tables in the service's file.
#include "platform/sqlite_db.h"
#include "base/result.h"

namespace court::localservice {

using platform::SqliteDb;

// Created by the schema step of the festivals (service_store.cpp) with the other
// festival tables; a table added later goes in a step of its own.
Status create_festival_tables(SqliteDb& db) {
  (void)db;
  return Status::success();
}

}  // namespace court::localservice
