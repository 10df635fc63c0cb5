// The fairy ring's declarations, made under the forge feature: its tables, their
// checks, its screens.
#pragma once

#include "common/data_check.h"
#include "common/feature_registry.h"

namespace court::modules::forge {

// Declares the fairy tables, screens, checks and effect-id field on the feature being
// registered (call it inside the forge feature's entry).
void register_fairy(common::FeatureRegistry& registry);

// Level prices to 7, skins reached at id - 10001, families opening by level, pools
// holding their family's skills at its opening level, skill qualities by the id, enchant
// prices, the offset ids, and the ring's return agreeing with the level prices.
void check_fairy(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::forge
