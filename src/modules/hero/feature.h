// The hero feature's registration: its tables, views, checks and requests' verbs.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::hero {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::hero
