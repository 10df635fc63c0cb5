// The timed-operations frame's registration: its tables, views, checks, words, its
// manager and its `ask` verbs.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::activate_operate {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::activate_operate
