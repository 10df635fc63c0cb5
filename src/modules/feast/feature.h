// The feast feature's one registration entry.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::feast {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::feast
