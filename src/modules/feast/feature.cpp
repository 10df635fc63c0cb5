// What the feast feature declares: its tables, checks, words and screens.
#include "modules/feast/feature.h"

namespace court::modules::feast {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("feast");
}

}  // namespace court::modules::feast
