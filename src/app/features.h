// The features of the client, one line each: the one list that start-up and
// `court check` loop over.
#pragma once

#include <filesystem>

#include "base/result.h"
#include "common/feature_registry.h"

namespace court::app {

// Registers every feature, every screen and the checks over more than one of them.
void register_features(common::FeatureRegistry& registry);

// Every view class the client knows, as placeholders: the classes the features own
// and the classes to come (`<base_dir>/res/views/view_classes.tsv`), for deciding
// window ids without building views.
Status register_known_view_names(common::ViewRegistry& views, const std::filesystem::path& base_dir);

}  // namespace court::app
