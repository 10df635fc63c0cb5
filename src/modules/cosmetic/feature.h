// The cosmetic box feature's one registration entry.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::cosmetic {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::cosmetic
