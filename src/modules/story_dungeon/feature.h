// The story dungeon's registration: its tables, layouts, views, check, words, its
// manager and its `ask` verbs.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::story_dungeon {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::story_dungeon
