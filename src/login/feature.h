// The login screens' registration (layouts, the name table, their view classes) and
// the layouts they are built from.
#pragma once

#include <string_view>

#include "common/feature_registry.h"

namespace court::login {

inline constexpr std::string_view kLoginLayout = "res/ui/login/login";
inline constexpr std::string_view kUpdateLayout = "res/ui/login/login_update_view";
inline constexpr std::string_view kZoneBoardLayout = "res/ui/login/select_zone_view";
inline constexpr std::string_view kZoneItemLayout = "res/ui/login/select_zone_item";
inline constexpr std::string_view kRoleCreateLayout = "res/ui/login/role_create";

void register_feature(common::FeatureRegistry& registry);

}  // namespace court::login
