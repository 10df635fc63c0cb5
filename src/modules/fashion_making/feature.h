// The fashion-making activity feature's one registration entry.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::fashion_making {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion_making
