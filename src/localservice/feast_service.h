// What the feast handlers (feast_*.cpp) share: the tables they decide by and the
// section's state in the service's file (step_festival). No store method opens a
// transaction: a handler wraps one decision in one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "modules/feast/feast_cfg.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

using platform::SqliteDb;

// The tables of the section, read on the first request (a bad one answers service_fault).
struct FeastRules {
  modules::feast::FeastTables tables;
};

// Creates the section's tables (the schema step of the festivals calls it).
Status create_feast_tables(SqliteDb& db);

struct StoredFeast {
  int64_t id = 0;
  int32_t kind = 0;
  int64_t holder = 0;
  int64_t partner = 0;  // 0: none
  int64_t started_at = 0;
  int64_t ends_at = 0;
  bool settled = false;
};

struct StoredGuest {
  int64_t role_id = 0;
  int64_t contribution = 0;
  int64_t reached_at = 0;  // when the contribution last rose (unix seconds)
  bool asked = false;      // asked a question not yet answered
  bool sugar_box = false;  // took its box
};

struct StoredMessage {
  int64_t role_id = 0;
  std::string text;
  int64_t at = 0;
};

class FeastStore {
 public:
  explicit FeastStore(SqliteDb& db) : db_(&db) {}

  // The role of that exact name in the zone, if any.
  Result<std::optional<int64_t>> role_named(int64_t zone_id, std::string_view name);
  Result<int64_t> role_zone(int64_t role_id);  // 0: no such role
  Result<int64_t> partner(int64_t role_id);    // 0: none
  Status set_partners(int64_t a, int64_t b);

  Result<int64_t> add_feast(const StoredFeast& feast);  // the new id
  // The feasts running at `now`, the earliest held first.
  Result<std::vector<StoredFeast>> running(int64_t now);
  Result<std::vector<StoredFeast>> ended_unsettled(int64_t now);
  // The running feast the role is a host or a guest of.
  Result<std::optional<StoredFeast>> running_of(int64_t role_id, int64_t now);
  Status mark_settled(int64_t feast_id);

  // The guests in the order they came.
  Result<std::vector<StoredGuest>> guests(int64_t feast_id);
  Status add_guest(int64_t feast_id, int64_t role_id);
  Status put_guest(int64_t feast_id, const StoredGuest& guest);

  // The role's uses by action kind in the feast.
  Result<std::map<int32_t, int32_t>> uses(int64_t feast_id, int64_t role_id);
  Status add_use(int64_t feast_id, int64_t role_id, int32_t action);

  // Prizes sold in the feast by their place in the table (from 1).
  Result<std::map<int32_t, int32_t>> sold(int64_t feast_id);
  Status add_sold(int64_t feast_id, int32_t prize);

  Status add_message(int64_t feast_id, int64_t role_id, std::string_view text, int64_t at);
  // The newest `limit` messages, the newest last.
  Result<std::vector<StoredMessage>> last_messages(int64_t feast_id, int limit);

 private:
  SqliteDb* db_;
};

}  // namespace court::localservice
