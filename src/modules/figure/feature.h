// The figure feature's registration: the NPC names and their checks.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::figure {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::figure
