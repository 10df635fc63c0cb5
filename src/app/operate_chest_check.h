// The check that needs both the timed operations and the daily activity: the chest
// bonus pays on the daily activity's own chest thresholds.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "modules/activate_operate/activate_operate_cfg.h"
#include "modules/activity/activity_cfg.h"

namespace court::app {

// Each chest bonus row's `value` must be a threshold of activity_reward.
void check_chest_bonus_thresholds(const common::ConfigTable& table,
                                  const std::vector<modules::activate_operate::ChestBonusRow>& rows,
                                  const std::vector<modules::activity::ActivityChest>& chests,
                                  common::CheckReport& report);

void check_operate_chest_bonus(common::CheckContext& c, common::CheckReport& report);

}  // namespace court::app
