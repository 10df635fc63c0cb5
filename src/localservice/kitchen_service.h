// What the kitchen handlers (kitchen_*.cpp) share: the tables they decide by and the
// store of each role's kitchen and of its heroes' dishes over the service's file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/result.h"
#include "localservice/service_store.h"
#include "modules/activate/activate_cfg.h"
#include "modules/cooking/cooking_rules.h"

namespace court::localservice {

inline constexpr int32_t kKitchenFeature = 10015;  // the courtyard the kitchen belongs to

// Read on the first request that needs them (a bad table answers service_fault).
struct KitchenRules {
  modules::cooking::CookingData data;
  std::optional<modules::activate::ActivateRule> feature;  // activate_base row 10015
};

// The tables role_kitchen (cookings in all), role_kitchen_best, role_kitchen_log,
// role_kitchen_names and role_hero_dishes. No transactions: a handler wraps one
// request in one.
class KitchenStore {
 public:
  explicit KitchenStore(SqliteDb& db) : db_(&db) {}

  // The best grade per recipe and the cookings in all (a role without rows has none).
  Result<modules::cooking::KitchenRecord> record(int64_t role_id);
  // Raises the recipe's best grade to `grade` (a lower one leaves it), counts one
  // cooking and logs it at `at` (unix seconds).
  Status add_cooking(int64_t role_id, int32_t recipe, int32_t grade, int64_t at);
  Result<std::map<int32_t, std::string>> names(int64_t role_id);
  Status put_name(int64_t role_id, int32_t recipe, const std::string& name);

  // Per hero, the best grade used per recipe.
  Result<std::map<int32_t, std::map<int32_t, int32_t>>> hero_dishes(int64_t role_id);
  Result<std::map<int32_t, int32_t>> hero_dishes(int64_t role_id, int32_t hero_id);
  Status put_hero_dish(int64_t role_id, int32_t hero_id, int32_t recipe, int32_t grade);

 private:
  SqliteDb* db_;
};

}  // namespace court::localservice
