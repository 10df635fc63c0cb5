// The other festival games: managers, ask verbs and screens.
#include "modules/festival_games/small_games_client.h"

namespace court::modules::festival_games {

void register_small_games_client(common::FeatureRegistry& registry) { (void)registry; }

}  // namespace court::modules::festival_games
