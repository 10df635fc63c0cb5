// The unlock feature's registration: its tables and the reference between them.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::activate {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::activate
