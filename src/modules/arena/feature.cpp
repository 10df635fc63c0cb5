// What the zone and cross-server arenas declare: their three tables, the checks that
// hold them to their rules, and their views (placeholders: no layout holds them).
#include "modules/arena/feature.h"

#include "modules/arena/arena_cfg.h"
#include "modules/arena/arena_manager.h"

namespace court::modules::arena {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("arena")
      .table(arena_arena_rank_reward_binding())
      .table(arena_server_rank_reward_binding())
      .table(arena_cost_and_cold_binding())
      .view("ArenaView")
      .view("ArenaBattleView")
      .view("ArenaApplyView")
      .view("ArenaRankView")
      .view("ArenaLogView")
      .view("ArenaStoryView")
      .check("arena tables", [](common::CheckContext& c, common::CheckReport& report) {
        check_arena_tables(c.zh_cn, report);
      });
  register_arena_manager(registry);
}

}  // namespace court::modules::arena
