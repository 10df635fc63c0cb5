// The story-task chain's registration: its table and the check of its goals.
#pragma once

#include "common/feature_registry.h"

namespace court::modules::story_task {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::modules::story_task
