// What the festival games feature declares: its tables, checks, words and screens.
#include "modules/festival_games/feature.h"

namespace court::modules::festival_games {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("festival_games");
}

}  // namespace court::modules::festival_games
