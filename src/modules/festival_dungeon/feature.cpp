// What the festival fashion dungeon feature declares: its tables, checks, words and screens.
#include "modules/festival_dungeon/feature.h"

#include "modules/festival_dungeon/festival_dungeon_cfg.h"
#include "modules/festival_dungeon/festival_dungeon_check.h"
#include "modules/festival_dungeon/festival_dungeon_fashion.h"

namespace court::modules::festival_dungeon {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("festival_dungeon")
      .table(festival_stage_binding())
      .table(festival_goal_binding())
      .table(festival_rank_binding())
      .table(festival_bag_binding())
      // The screens stay placeholders: no layout is given for them.
      .view("ActivateOperateFestivalDungeonFashionView")
      .view("ActivateOperateFestivalDungeonApplyView")
      .view("ActivateOperateFestivalDungeonNpcTalkView")
      .view("ActivateOperateFestivalDungeonRuleTipsView")
      .view("ActivateOperateFestivalDungeonStrategyView")
      // The biography kind no table configures.
      .view("ActivateOperateFestivalDungeonBiographyChapterView")
      .check("festival dungeon", check_festival_dungeon)
      .reference("festival_act_fashion", "fashion_subject", "fashion_score_score_base", "subject_id")
      .reference("festival_act_fashion", "shownpc", "npc_name", "npc_id")
      .words({"festival_dungeon.stars_held", "festival_dungeon.stage_locked", "festival_dungeon.goal_claimed",
              "festival_dungeon.not_ranked"});
  register_festival_dungeon_client(registry);
}

}  // namespace court::modules::festival_dungeon
