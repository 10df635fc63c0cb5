// What the tiered arena declares: its three tables, the checks that hold them to
// their rules, and its views (placeholders: no layout holds them).
#include "modules/arena_plus/feature.h"

#include "modules/arena_plus/arena_plus_cfg.h"
#include "modules/arena_plus/arena_plus_manager.h"

namespace court::modules::arena_plus {

void register_feature(common::FeatureRegistry& registry) {
  auto& f = registry.feature("arena_plus")
                .table(arena_plus_challenge_count_binding())
                .table(arena_plus_paragraph_binding())
                .table(arena_plus_rank_reward_binding())
                .check("tiered arena tables", [](common::CheckContext& c, common::CheckReport& report) {
                  check_arena_plus_tables(c.zh_cn, report);
                });
  for (const char* cls : {"ArenaEntryView", "ArenaPlusView", "ArenaPlusApplyView", "ArenaPlusFormationView",
                          "ArenaPlusPrinceFormationView", "ArenaPlusHelpView", "ArenaPlusHelpSelectView",
                          "ArenaPlusBattleVictoryView", "ArenaPlusBattleFailView", "ArenaPlusGradeChangeView",
                          "ArenaPlusGroupView", "ArenaPlusGroupChangeView", "ArenaPlusRankView", "ArenaPlusRewardView",
                          "ArenaPlusRecordView", "ArenaPlusRecordDetailView"}) {
    f.view(cls);
  }
  register_arena_plus_manager(registry);
}

}  // namespace court::modules::arena_plus
