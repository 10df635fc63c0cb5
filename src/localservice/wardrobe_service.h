// What the wardrobe handlers (wardrobe_*.cpp) share: the tables they decide by, the
// store of owned wearables over the service's file, and the helpers every wardrobe
// request uses (the role's owned wearables, goods, power).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/result.h"
#include "common/attr.h"
#include "common/lucky_day.h"
#include "localservice/role_store.h"
#include "localservice/service_store.h"
#include "modules/fashion/fashion_data.h"
#include "modules/activate/activate_cfg.h"
#include "modules/fashion/fashion_craft.h"
#include "modules/fashion/fashion_sets.h"
#include "modules/fashion/fashion_shop.h"
#include "modules/cosmetic/cosmetic_data.h"
#include "modules/fashion/fashion_growth.h"
#include "modules/fashion/fashion_return.h"
#include "modules/fashion/wardrobe_power.h"
#include "service/game_service.h"

namespace court::localservice {

// The tables the wardrobe is decided by, read once when the service starts (a bad
// one stops the service, like the activity tables). Features add theirs here.
struct WardrobeRules {
  modules::fashion::FashionData catalogue;
  modules::fashion::GrowthTables growth;
  common::FightRatios ratios;
  common::LuckyDays lucky_days;
  // Recipes; the shop, its discount and the outfit slots; the sets and the custom set.
  modules::fashion::CraftTables craft;
  modules::fashion::ShopTables shop;
  modules::fashion::SetTables sets;
  // The crafting feature's row of activate_base (10009): crafts wait for it to open.
  std::optional<modules::activate::ActivateRule> craft_feature;
  // Fashion return's suits and pieces; the cosmetic box.
  modules::fashion::FashionReturnData returns;
  modules::cosmetic::CosmeticData box;
};

// The role's owned wearables (table role_wearables) and its goods (the activity's
// item balances, role_items). No transactions: a handler wraps one request in one.
class WardrobeStore {
 public:
  explicit WardrobeStore(SqliteDb& db) : db_(&db) {}
  // The file it reads, for the wardrobe's sources that keep state of their own.
  SqliteDb& db() const { return *db_; }

  // The stored wearables by id (the starting outfit is owned without a row until it
  // changes: see owned_wearables()).
  Result<std::map<int32_t, service::OwnedWearable>> stored(int64_t role_id);
  // Writes an owned wearable's quality and experience (a new one is inserted).
  Status put(int64_t role_id, const service::OwnedWearable& wearable);

  Result<std::map<int, int64_t>> goods(int64_t role_id);
  // Takes the items; a balance that would fall below 0 is an error (check first with
  // short_of()).
  Status spend(int64_t role_id, const std::vector<service::ItemCredit>& items);
  Status credit(int64_t role_id, const std::vector<service::ItemCredit>& items);

 private:
  SqliteDb* db_;
};

// Whether `goods` lack any of `items` (items given twice count together).
bool short_of(const std::map<int, int64_t>& goods, const std::vector<service::ItemCredit>& items);

// Every wearable the role owns: the stored ones and the starting outfit of its sex
// (at its catalogue quality, no experience) where no row holds it yet. Levels are
// filled from the experience.
Result<std::map<int32_t, service::OwnedWearable>> owned_wearables(WardrobeStore& store, const WardrobeRules& rules,
                                                                  const service::RoleInfo& role);

// The attributes of the role's wardrobe: its worn items (complete sets, the custom
// set and the box add theirs in wardrobe_attrs()), and the power they give, as shown.
Result<modules::fashion::WardrobeAttrs> wardrobe_attrs(WardrobeStore& store, const WardrobeRules& rules,
                                                       const service::RoleInfo& role,
                                                       const std::map<int32_t, service::OwnedWearable>& owned);
Result<int64_t> wardrobe_shown_power(const WardrobeRules& rules, const modules::fashion::WardrobeAttrs& attrs);
// The two above in one: the power the role's wardrobe shows with `owned`, and with
// what it owns as stored (read first).
Result<int64_t> shown_power(WardrobeStore& store, const WardrobeRules& rules, const service::RoleInfo& role,
                            const std::map<int32_t, service::OwnedWearable>& owned);
Result<int64_t> shown_power(WardrobeStore& store, const WardrobeRules& rules, const service::RoleInfo& role);

// Ends a request that changed the wardrobe in `tx`: fills the change's outfit and the
// power the role shows with what it now owns, and commits. False on a fault.
bool commit_change(WardrobeStore& store, SqlTransaction& tx, const WardrobeRules& rules, const service::RoleInfo& role,
                   service::WardrobeChange& change);

// Puts `outfit` (part type to item) on the role and answers with the power it shows;
// the caller tells the role's windows.
service::Answer<service::WardrobeChange> put_on(RoleStore& roles, WardrobeStore& store, const WardrobeRules& rules,
                                                const service::RoleInfo& role,
                                                const std::map<int32_t, service::OwnedWearable>& owned,
                                                const std::map<int, int>& outfit);

// A wearable with its level filled from its experience.
service::OwnedWearable with_level(const WardrobeRules& rules, service::OwnedWearable w);

}  // namespace court::localservice
