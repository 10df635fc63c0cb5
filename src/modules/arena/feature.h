// The zone and cross-server arenas' registration: their tables, checks, views and words.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::arena {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::arena
