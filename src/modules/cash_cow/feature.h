// The registration entry of the money tree.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::cash_cow {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::cash_cow
