// The shared dialogs' registration: their layouts and view classes.
#pragma once

#include "common/feature_registry.h"

namespace court::component {

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::component
