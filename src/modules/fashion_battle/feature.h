// The night banquet's registration: its tables, views, checks, manager and ask verbs.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::fashion_battle {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion_battle
