// What the store's and the money tree's handlers (charge_*.cpp, cash_cow_*.cpp) share:
// the tables they decide by and their state in the service's file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "modules/activate/activate_cfg.h"
#include "modules/cash_cow/cash_cow_cfg.h"
#include "modules/charge/charge_cfg.h"
#include "platform/sqlite_db.h"

namespace court::localservice {

struct StoreTreeRules {
  modules::charge::ChargeCfg charge{{}};
  modules::cash_cow::CashCowCfg tree;
  std::optional<modules::activate::ActivateRule> tree_feature;  // 10089 of activate_base
};

// The tables (step_store_and_tree): redeemed receipts, tiers bought, the tree's shakes.
// No method opens a transaction: a handler wraps one decision in one.
class StoreTreeStore {
 public:
  explicit StoreTreeStore(platform::SqliteDb& db) : db_(&db) {}

  Result<bool> redeemed(const std::string& purchase_id);
  Status add_receipt(const std::string& purchase_id, int64_t role_id, const std::string& team,
                     const std::string& product_id, int64_t at);
  // Records the role's purchase in the tier; true when it is the role's first there.
  Result<bool> record_tier(int64_t role_id, const std::string& tier, int64_t at);

  // Shakes made on `day` (0 for another day's count).
  Result<int> shakes(int64_t role_id, const std::string& day);
  Status set_shakes(int64_t role_id, const std::string& day, int shakes);

 private:
  platform::SqliteDb* db_;
};

}  // namespace court::localservice
