// The tiered arena's registration: its tables, checks and views.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::arena_plus {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::arena_plus
