// The other festival games: tables, checks and words.
#include "modules/festival_games/small_games_feature.h"

namespace court::modules::festival_games {

void register_small_games(common::FeatureRegistry& registry) { (void)registry; }

}  // namespace court::modules::festival_games
