// The festival fashion dungeon feature's one registration entry.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::festival_dungeon {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_dungeon
