// Celestial equipment's declarations, made under the hero feature: its tables, their
// checks, its screens.
#pragma once

#include "common/data_check.h"
#include "common/feature_registry.h"

namespace court::modules::hero {

// Declares the celestial tables, screens and checks on the feature being registered
// (call it inside the hero feature's entry).
void register_celestial(common::FeatureRegistry& registry);

// Ids, base values by the star and quality rule, extra rows (order, weights, bands
// from `max`, `max` doubling), prices and yields by star, suits with their effects and
// texts by rule.
void check_celestial(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::hero
