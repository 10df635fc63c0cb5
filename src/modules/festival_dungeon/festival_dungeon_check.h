// The festival fashion dungeon's data checks: stages by the id and subject rules,
// goals by theirs (the pass goal naming the run's last stage, star goals rising to
// three a stage, names agreeing with conditions) and the rank sheet's places.
#pragma once

#include <vector>

#include "common/data_check.h"
#include "common/table_binding.h"
#include "modules/festival_dungeon/festival_dungeon_cfg.h"

namespace court::modules::festival_dungeon {

// Each fault at its cell of `table` (the stages' table); records in file order.
void check_stage_rows(const common::ConfigTable& table, const std::vector<FestivalStage>& stages,
                      common::CheckReport& report);
// Goals against the stages (already read) of their runs.
void check_goal_rows(const common::ConfigTable& table, const std::vector<FestivalGoal>& goals,
                     const std::vector<FestivalStage>& stages, common::CheckReport& report);
// Places 1-10 once each, in order, for every run of the stages and no other.
void check_rank_rows(const common::ConfigTable& table, const std::vector<FestivalRank>& ranks,
                     const std::vector<FestivalStage>& stages, common::CheckReport& report);

// All of the above over the shipped zh_cn tables.
void check_festival_dungeon(common::CheckContext& context, common::CheckReport& report);

}  // namespace court::modules::festival_dungeon
