// The activity points, cake, card flip and climb: managers, ask verbs and screens.
#include "modules/festival_games/games_client.h"

namespace court::modules::festival_games {

void register_games_client(common::FeatureRegistry& registry) { (void)registry; }

}  // namespace court::modules::festival_games
