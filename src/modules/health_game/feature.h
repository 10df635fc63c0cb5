// Registration of the real-name verification feature.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::health_game {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::health_game
