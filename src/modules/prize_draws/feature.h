// The prize draws' and score games' registration: their tables, views, checks,
// cross-references and words.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::prize_draws {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::prize_draws
