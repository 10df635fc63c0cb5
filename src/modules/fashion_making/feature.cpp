// What the fashion-making activity declares: its tables, `fashion_making_talk` as a
// dialogue source, its checks and its screens (placeholders: no layout is given).
#include "modules/fashion_making/feature.h"

#include <memory>

#include "modules/fashion_making/fashion_making_manager.h"
#include "modules/fashion_making/making_cfg.h"
#include "modules/fashion_making/making_check.h"

namespace court::modules::fashion_making {

// Declares the activity to the registry: the tables it reads, the links between their columns, its
// check, its screens and its dialogue source, and then the client's manager with its verbs. The
// dialogue source matters to that manager, which names it when it asks the player for a story
// step.
void register_feature(common::FeatureRegistry& registry) {
  // Each reference reads as table, column, target table, target column: both garment columns of
  // the main table must point to ids in fashion_base, and a story row's `story` to an id in
  // fashion_making_talk, the table the story steps are played from.
  registry.feature("fashion_making")
      .table(feast_main_binding())
      .table(feast_features_binding())
      .table(feast_score_binding())
      .table(feast_reward_binding())
      .table(feast_rank_binding())
      .table(feast_story_binding())
      .table(feast_time_binding())
      .table(making_talk_binding())
      .reference("festival_act_fashion_feast_main", "female_fashion_id", "fashion_base", "id")
      .reference("festival_act_fashion_feast_main", "male_fashion_id", "fashion_base", "id")
      .reference("festival_act_fashion_feast_story", "story", "fashion_making_talk", "id")
      .check("fashion making", check_making);
  for (const char* cls :
       {"ActivateOperateFashionActivitySubView", "ActivateOperateFashionActivityMakeView",
        "ActivateOperateFashionActivityPropertiesView", "ActivateOperateFashionActivityDeclarationView",
        "ActivateOperateFashionActivityCommitView", "ActivateOperateFashionActivityRecycleSubView",
        "ActivateOperateFashionActivityGetPreview", "ActivateOperateFashionActivityRewardPreview",
        "ActivateOperateFashionActivityVoteView", "ActivateOperateFashionActivityVoteRankView",
        "ActivateOperateFashionActivityVoteResultView", "ActivateOperateFashionActivityVoteRewardView"}) {
    registry.view(cls);
  }
  (void)component::story::dialogue_sources(registry).add(std::make_shared<MakingTalkSource>());
  register_fashion_making_client(registry);
}

}  // namespace court::modules::fashion_making
