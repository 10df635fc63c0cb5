// What the encounter handlers (adventure_*.cpp) share: the tables they decide by and
// the store of each role's adventures over the service's file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "common/lucky_day.h"
#include "localservice/service_store.h"
#include "modules/activate/activate_cfg.h"
#include "modules/adventure/adventure_data.h"

namespace court::localservice {

// Read on the first encounter request (a bad table answers service_fault).
struct AdventureRules {
  modules::adventure::AdventureData data;
  common::LuckyDays lucky_days;
  std::optional<modules::activate::ActivateRule> feature;  // activate_base row 10008
};

// A role's adventures as stored; a role without a row has taken none.
struct StoredAdventures {
  std::string day;       // the service day `used` counts
  int used = 0;
  int32_t open_npc = 0;  // the adventure drawn and not answered (eid 0: none)
  int32_t open_eid = 0;
};

// The table role_adventures. No transactions: a handler wraps one request in one.
class AdventureStore {
 public:
  explicit AdventureStore(SqliteDb& db) : db_(&db) {}
  Result<StoredAdventures> get(int64_t role_id);
  Status put(int64_t role_id, const StoredAdventures& a);

 private:
  SqliteDb* db_;
};

}  // namespace court::localservice
