// The achievement feature: its tables and checks.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "common/feature_registry.h"
#include "modules/achievement/achievement_cfg.h"

namespace court::modules::achievement {

void register_feature(common::FeatureRegistry& registry);

// The rules of the rows (exposed for tests on fixtures).
void check_achievements(const common::ConfigTable& table, const std::vector<Achievement>& rows,
                        common::CheckReport& report);
void check_tiers(const common::ConfigTable& table, const std::vector<AchievementTier>& tiers,
                 common::CheckReport& report);

}  // namespace court::modules::achievement
