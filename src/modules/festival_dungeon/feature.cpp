// What the festival fashion dungeon feature declares: its tables, checks, words and screens.
#include "modules/festival_dungeon/feature.h"

namespace court::modules::festival_dungeon {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("festival_dungeon");
}

}  // namespace court::modules::festival_dungeon
