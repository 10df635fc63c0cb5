// The other festival games: managers, ask verbs and screens.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::festival_games {

void register_small_games_client(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_games
