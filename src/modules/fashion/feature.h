// The dress-up feature's registration: its tables, checks and words.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::fashion {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion
