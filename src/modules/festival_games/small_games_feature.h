// The other festival games: tables, checks and words.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::festival_games {

void register_small_games(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_games
