// `court check`'s checks of the craft, shop and set tables: the invariants between
// their cells and rows and the catalogue, each fault at its cell.
#pragma once

#include "common/data_check.h"

namespace court::modules::fashion {

void check_recipes(common::CheckContext& context, common::CheckReport& report);
void check_shop(common::CheckContext& context, common::CheckReport& report);
void check_sets(common::CheckContext& context, common::CheckReport& report);
void check_custom_sets(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::fashion

namespace court::common {
class FeatureRegistry;
}

namespace court::modules::fashion {

// Declares the craft, shop and set tables, their checks and their references to the
// catalogue, under the feature the registry is declaring for (fashion).
void register_craft_and_sets(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion
