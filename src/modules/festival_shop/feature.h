// The festival fashion shops feature's one registration entry.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::festival_shop {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::festival_shop
