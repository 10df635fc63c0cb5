// The main screen's registration: its layout, its tables and its view class.
#pragma once

#include <string_view>

#include "common/feature_registry.h"

namespace court::mainui {

inline constexpr std::string_view kMainLayout = "res/ui/mainui/mainui";

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::mainui
