// The other festival games: tables, checks and words.
#include "modules/festival_games/small_games_feature.h"

#include "effect/feature.h"
#include "modules/festival_games/small_games_cfg.h"
#include "modules/festival_games/small_games_check.h"

namespace court::modules::festival_games {

void register_small_games(common::FeatureRegistry& registry) {
  registry.table(cattle_treasure_binding())
      .table(change_gold_binding())
      .table(charm_binding())
      .table(christmas_gifts_binding())
      .table(collect_binding())
      .table(collect_reward_binding())
      .table(coupon_binding())
      .table(drink_binding())
      .table(drink_make_binding())
      .table(drink_reward_binding())
      .table(eyesight_binding())
      .table(couple_misc_binding())
      .table(couple_progress_binding())
      .table(couple_shop_binding())
      // The games' screens; the client's ...Data parts are not views.
      .view("ActivateOperateCallCowView")
      .view("ActivateOperateCallCowRewardView")
      .view("ActivateOperateCallCowItemContainer")
      .view("ActivateOperateConvertGoldView")
      .view("ActivateOperateConvertGoldVipView")
      .view("ActivateOperateExorciseView")
      .view("ActivateOperateChristmasRewardSubView")
      .view("ActivateOperateChristmasRewardShowView")
      .view("ActivateOperateCollectWordsView")
      .view("ActivateOperateMayDayEyeSightQuizView")
      .view("ActivateOperateLoversFundView")
      .view("ActivateOperateLoversFundRewardView")
      .view("ActivateOperateLoversFundExchangeView")
      .view("ActivateOperateLoversFundExchangeCfmView")
      .check("small festival games", check_small_games)
      .words({"small_games.charm_succeeded", "small_games.charm_failed", "small_games.eyesight_won",
              "small_games.eyesight_lost", "small_games.drinks_made", "small_games.collection_full",
              "small_games.fund_charge_needed", "small_games.fund_bought", "small_games.purchases_left",
              "small_games.no_limit"});
  // The cattle and the charms play their effects with the shared settings: the ids are
  // well formed, and the catalogue holds no row of theirs.
  effect::effect_id_field(registry, "festival_act_cattle_treasure", "effect");
  effect::effect_id_field(registry, "festival_act_charm", "use_effects");
}

}  // namespace court::modules::festival_games
