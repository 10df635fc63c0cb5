// The court kitchen's registration: its eight tables, the kitchen's placeholder views,
// the checks of its data, its cross-references and its words.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::cooking {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::cooking
