// The fashion contest's registration: its dialogue table, its source and checks.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::fashion_contest {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::fashion_contest
