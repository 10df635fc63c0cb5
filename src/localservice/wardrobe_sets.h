// What the craft, shop, outfit and set handlers share: loading their tables, the saved
// outfits and slots in the service's file, and the set and tier rewards a grant
// completes, given inside the granting request's transaction.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/result.h"
#include "common/data_manager.h"
#include "localservice/wardrobe_service.h"
#include "service/game_service.h"

namespace court::localservice {

// The reason a refusal of the wardrobe rules is answered with (never Refusal::none).
service::Reason reason_of_refusal(modules::fashion::Refusal refusal);

// Reads the recipe, shop, slot and set tables and the crafting feature's row into the
// rules; the first bad table fails.
Status load_craft_and_sets(common::DataManager& data, WardrobeRules& rules);

// Gives every set and custom-tier reward the role's owned wearables now earn and were
// not given before: credits the items, records the grants and adds them to the change.
// Runs inside the caller's transaction.
Status grant_set_rewards(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                         const std::map<int32_t, service::OwnedWearable>& owned, service::WardrobeChange& change);

// Spends `price` (the caller checked the role has it) and grants `fresh`, a wearable
// the role did not own, at the level of its experience, with the set and tier rewards
// it completes; then commits `tx`. The answer carries the power after it.
service::Answer<service::WardrobeChange> grant_wearable(SqliteDb& db, SqlTransaction& tx, const WardrobeRules& rules,
                                                        const service::RoleInfo& role,
                                                        std::map<int32_t, service::OwnedWearable> owned,
                                                        service::OwnedWearable fresh,
                                                        std::vector<service::ItemCredit> price);

// The state's slots, outfits, granted sets and tiers and custom score.
Status fill_sets_state(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                       const std::map<int32_t, service::OwnedWearable>& owned, service::WardrobeState& state);

}  // namespace court::localservice
