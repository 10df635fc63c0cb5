// The activity points, cake, card flip and climb: tables, checks and words.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::festival_games {

void register_games_tables(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_games
