// The growth side of the dress-up feature: its data checks and its registration
// (tables, checks, the manager, the `ask` verbs, wearables' looks).
#pragma once

#include "common/data_check.h"
#include "common/feature_registry.h"

namespace court::modules::fashion {

// The attribute tables: every quality an item can reach (from its catalogue quality
// to 5) has its row of the item's attribute rule and, where that row names one, of
// its growth rule; (id, quality) once in each table; a rule's attributes have triples
// of the same forms in both tables. The reinforce levels run 1 to 40 with rising
// experience; the step-up stones cover qualities 1 to 5.
void check_growth(common::CheckContext& ctx, common::CheckReport& report);

// Everything the growth side declares; called from the feature's registration.
void register_growth(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion
