// What the fashion-making activity feature declares: its tables, checks, words and screens.
#include "modules/fashion_making/feature.h"

namespace court::modules::fashion_making {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("fashion_making");
}

}  // namespace court::modules::fashion_making
