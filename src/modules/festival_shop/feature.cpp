// What the festival fashion shops feature declares: its tables, checks, words and screens.
#include "modules/festival_shop/feature.h"

namespace court::modules::festival_shop {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("festival_shop");
}

}  // namespace court::modules::festival_shop
