// What the festival games feature declares: the activity points, cake making, card
// flip and climb, and the other festival games, each from a file of its own.
#include "modules/festival_games/feature.h"

#include "modules/festival_games/games_client.h"
#include "modules/festival_games/games_feature.h"
#include "modules/festival_games/small_games_client.h"
#include "modules/festival_games/small_games_feature.h"

namespace court::modules::festival_games {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("festival_games");
  register_games_tables(registry);
  register_small_games(registry);
  register_games_client(registry);
  register_small_games_client(registry);
}

}  // namespace court::modules::festival_games
