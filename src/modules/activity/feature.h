// The daily-activity feature: its tables, checks and screens.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "common/feature_registry.h"
#include "engine/sprite_frames.h"
#include "modules/activity/activity_cfg.h"

namespace court::modules::activity {

void register_feature(common::FeatureRegistry& registry);

// The checks of the feature's rows, one per table (exposed for tests on fixtures).
void check_tasks(const common::ConfigTable& table, const std::vector<ActivityTask>& tasks, common::CheckReport& report);
void check_chests(const common::ConfigTable& table, const std::vector<ActivityChest>& chests,
                  common::CheckReport& report);
void check_sources(const common::ConfigTable& table, const std::vector<ExpSource>& sources,
                   common::CheckReport& report);
// Every icon names a frame of res/frames/.
void check_icons(const ActivityTables& tables, const common::ConfigTable& base, const common::ConfigTable& exp_get,
                 const common::ConfigTable& limit, const engine::SpriteFrameRegistry& frames,
                 common::CheckReport& report);

}  // namespace court::modules::activity
