// The features of the client, one line each: the one list that start-up and
// `court check` loop over.
#pragma once

#include "common/feature_registry.h"

namespace court::app {

// Registers every feature, every screen and the checks over more than one of them.
void register_features(common::FeatureRegistry& registry);

}  // namespace court::app
