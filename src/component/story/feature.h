// The story player's registration: its layouts, its view class and the check that
// every registered source's scripts read.
#pragma once

#include "common/feature_registry.h"

namespace court::component::story {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::component::story
