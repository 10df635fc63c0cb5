// What fashion return and the cosmetic box keep in the service: their tables, the
// role's box and unlocked makeup, the face slots and faces in the service's file, and
// the box's share of the wardrobe's attributes.
#pragma once

#include <cstdint>
#include <set>

#include "base/result.h"
#include "common/data_manager.h"
#include "localservice/wardrobe_service.h"
#include "modules/cosmetic/cosmetic_rules.h"
#include "service/game_service.h"

namespace court::localservice {

// Reads fashion return's and the box's tables into the rules; the first bad table fails.
Status load_return_and_box(common::DataManager& data, WardrobeRules& rules);

// The role's box: level 1 with nothing gathered until its first feed.
Result<modules::cosmetic::BoxState> stored_box(SqliteDb& db, int64_t role_id);

// Every makeup the role has unlocked: what its box levels unlock for its sex, what it
// unlocked by item, and the starting outfit's makeup (owned from creation).
Result<std::set<int32_t>> unlocked_makeup(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                                          const modules::cosmetic::BoxState& box);

// The box's attributes at the role's level, added to the wardrobe's.
Status add_box_attrs(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                     modules::fashion::WardrobeAttrs& totals);

// The state's box, makeup, face slots and faces.
Status fill_box_state(SqliteDb& db, const WardrobeRules& rules, const service::RoleInfo& role,
                      service::WardrobeState& state);

}  // namespace court::localservice
