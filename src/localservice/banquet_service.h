// What the night-banquet handlers (banquet_*.cpp) share: the tables they decide by
// and the store of each role's standing over the service's file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "localservice/service_store.h"
#include "modules/activate/activate_cfg.h"
#include "modules/fashion_battle/fashion_battle_cfg.h"

namespace court::localservice {

// Read on the first banquet request (a bad table answers service_fault).
struct BanquetRules {
  modules::fashion_battle::BanquetTables tables;
  std::optional<modules::activate::ActivateRule> feature;  // activate_base row 10038
  // The daily tasks that send the player to the banquet (their `open_win` opens its
  // view): each challenge counts toward them.
  std::vector<int32_t> tasks;
};

// A role's banquet standing as stored; a role without a row has 0 points and nothing
// used.
struct StoredBanquet {
  int64_t points = 0;
  std::string day;  // the service day the day's counts belong to
  int free_used = 0;
  int bought_today = 0;
  int bought_left = 0;  // bought and not yet used; kept across days
  int32_t subject = 0;  // drawn and not yet challenged; 0 none
};

// The table role_banquet. No transactions: a handler wraps one request in one.
class BanquetStore {
 public:
  explicit BanquetStore(SqliteDb& db) : db_(&db) {}
  // The role's standing on service day `today` (a new day: the day's counts start again).
  Result<StoredBanquet> get(int64_t role_id, const std::string& today);
  Status put(int64_t role_id, const StoredBanquet& b);

 private:
  SqliteDb* db_;
};

}  // namespace court::localservice
