// What the feast feature declares: its thirteen tables, the rules they keep, the
// references of its NPC and effect fields, and its screens (placeholders until they
// land; the festival NPC feast view lists `feast_festival_npc`).
#include "modules/feast/feature.h"

#include "effect/feature.h"
#include "modules/feast/feast_cfg.h"
#include "modules/feast/feast_check.h"
#include "modules/feast/feast_manager.h"

namespace court::modules::feast {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("feast")
      .table(feast_base_binding())
      .table(feast_action_binding())
      .table(feast_cumulate_binding())
      .table(feast_rank_binding())
      .table(feast_npc_reward_binding())
      .table(feast_over_reward_binding())
      .table(feast_flower_binding())
      .table(feast_gift_binding())
      .table(feast_draw_reward_binding())
      .table(feast_sugar_box_binding())
      .table(feast_question_binding())
      .table(feast_word_binding())
      .table(festival_npc_binding())
      .view("FeastMainView")
      .view("FeastSelectTypeView")
      .view("FeastPrepareView")
      .view("FeastInviteView")
      .view("FeastSelectOperView")
      .view("FeastTheWineView")
      .view("FeastSelectTheWineView")
      .view("FeastSendFlowerView")
      .view("FeastSendGiftView")
      .view("FeastSendMsgView")
      .view("FeastQuestionView")
      .view("FeastRobTreasureView")
      .view("FeastRobTreasureJoinView")
      .view("FeastRobTreasureResultView")
      .view("FeastAffairView")
      .view("FeastPhaseTipView")
      .view("FeastMainTipsView")
      .view("FeastShowTipsView")
      .view("FeastContributeRankView")
      .view("FeastContributeCumulateRewardView")
      .view("FeastEndView")
      .view("ActivateOperateNpcFeastView")
      .reference("feast_feast_npc_reward", "npcid", "npc_name", "npc_id")
      .reference("feast_festival_npc", "npc_id", "npc_name", "npc_id")
      .check("feast tables", check_feast_tables)
      .words({"feast.hand.rock", "feast.hand.scissors", "feast.hand.paper", "feast.outcome.win", "feast.outcome.draw",
              "feast.outcome.lose"});
  // Both screen effects play with the shared effect settings: the field is checked
  // for its form only, and no effect_effect row is needed.
  effect::effect_id_field(registry, "feast_feast_flower", "effect_id");
  register_feast_client(registry);
}

}  // namespace court::modules::feast
