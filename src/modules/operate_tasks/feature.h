// The task lists' registration: the pass, seven-day targets and sign-in, returning
// players, festival task lists and festival cooking (tables, views, checks).
#pragma once

#include "common/feature_registry.h"

namespace court::modules::operate_tasks {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::operate_tasks
