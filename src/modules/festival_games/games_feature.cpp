// The activity points, cake, card flip and climb: tables, checks and words.
#include "modules/festival_games/games_feature.h"

namespace court::modules::festival_games {

void register_games_tables(common::FeatureRegistry& registry) { (void)registry; }

}  // namespace court::modules::festival_games
