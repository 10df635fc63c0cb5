// The timed-buff feature's one registration entry.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::buff {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::buff
