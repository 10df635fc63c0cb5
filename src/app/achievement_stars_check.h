// The check that needs both the achievements and the dungeon: a star step's target
// is every star of its chapter.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "modules/achievement/achievement_cfg.h"
#include "modules/dungeon/dungeon_data.h"

namespace court::app {

// Each step of the chapter-star series must have `count` equal to the star total of
// the chapter its step names.
void check_star_steps(const common::ConfigTable& table, const std::vector<modules::achievement::Achievement>& rows,
                      const modules::dungeon::DungeonData& dungeon, common::CheckReport& report);

void check_achievement_stars(common::CheckContext& c, common::CheckReport& report);

}  // namespace court::app
