// Registration of the inherit-code feature.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::inherit_code {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::inherit_code
