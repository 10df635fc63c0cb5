// The artifact feature's one registration entry.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::hired_ware {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::hired_ware
