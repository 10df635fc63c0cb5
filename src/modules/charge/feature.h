// The registration entry of the store (its catalogue, purchases and the top-up screen).
#pragma once

#include "common/feature_registry.h"

namespace court::modules::charge {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::charge
