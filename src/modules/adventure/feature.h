// The encounter adventure's registration: its tables, dialogue source, views, checks,
// manager and `ask` verbs.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::adventure {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::adventure
