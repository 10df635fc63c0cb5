// What the prize draws and score games declare: their tables, the views the screens
// name (placeholders: no layout is given), their checks, cross-references and words.
#include "modules/prize_draws/feature.h"

#include "modules/prize_draws/prize_draws_cfg.h"
#include "modules/prize_draws/prize_draws_check.h"
#include "modules/prize_draws/prize_draws_manager.h"

namespace court::modules::prize_draws {

// Enrols the prize draws and score games with the shared registry in three steps: the static
// declarations under one feature name, a factory that makes the manager for a client, and the
// verbs for `ask`. The declarations form one chained call, so tables, views, the check, the
// cross-reference and the word keys hang on the same feature entry. The manager is made inside a
// factory because it needs a FeatureContext, which is an argument of the lambda and not of this
// function.
void register_feature(common::FeatureRegistry& registry) {
  // Tables and the check are named by C++ symbols, so a misspelling there fails to compile; views,
  // word keys and the reference's tables and columns are plain strings the compiler cannot check.
  // The reference ties `ham_type` of the egg rewards to `ham_type` of the hammer table, so
  // renaming either column means changing it here too.
  registry.feature("prize_draws")
      .table(national_cost_binding())
      .table(national_reward_binding())
      .table(national_rank_binding())
      .table(optional_reward_binding())
      .table(optional_draw_binding())
      .table(palace_cost_binding())
      .table(palace_reward_binding())
      .table(palace_target_binding())
      .table(palace_rank_binding())
      .table(wish_reward_binding())
      .table(wish_shop_binding())
      .table(smash_egg_binding())
      .table(hammer_binding())
      .table(egg_ladder_binding())
      .table(gift_box_binding())
      .table(gift_item_binding())
      .table(gift_reward_binding())
      .table(gift_target_binding())
      .table(gift_rank_binding())
      .table(lantern_integral_binding())
      .table(lantern_target_binding())
      .table(lantern_rank_binding())
      .table(lantern_shop_binding())
      .table(pets_item_binding())
      .table(pets_star_binding())
      .table(pets_reward_binding())
      .table(pets_rank_binding())
      .table(pets_park_binding())
      .table(petsvip_buy_binding())
      // Draws, wishes and eggs.
      .view("ActivateOperatePeopleSnatchTreasurePoolView")
      .view("ActivateOperatePalaceSnatchTreasurePoolView")
      .view("ActivateOperatePalaceSnatchTreasureSubView")
      .view("ActivateOperatePalaceSnatchTreasureRankView")
      .view("ActivateOperateSummerWishSubView")
      .view("ActivateOperateSummerWishItemSelectView")
      .view("ActivateOperateHitGoldenEggsView")
      .view("ActivateOperateHitGoldEggsSendView")
      .view("ActivateOperateHitGoldLookTimerView")
      // The figure board.
      .view("ActivateOperateFansGiftBoxView")
      .view("ActivateOperateFansGiftBoxGameView")
      .view("ActivateOperateFansGiftBoxGameBuyAssetView")
      .view("ActivateOperateFansGiftBoxGameResultView")
      .view("ActivateOperateFansGiftBoxItemUseView")
      .view("ActivateOperateFansGiftBoxRankView")
      .view("ActivateOperateFansGiftBoxRewardsView")
      // The lanterns.
      .view("ActivateOperateFlowerLightSubView")
      .view("ActivateOperateFlowerLightShopView")
      .view("ActivateOperateFlowerLightShopCfmView")
      .view("ActivateOperateFlowerLightRankRewardView")
      .view("ActivateOperateFlowerLightBatchView")
      .view("ActivateOperateFlowerLightTradeView")
      // The pet match.
      .view("ActOperPopGameMainView")
      .view("ActOperPopGameSubView")
      .view("ActOperPopGameInletView")
      .view("ActOperPopGameCongradView")
      .view("ActOperPopGameRankView")
      .view("ActOperPopGameShopView")
      .view("ActOperPopGameShopCfmView")
      .view("ActOperPopGameTradeView")
      .view("ActOperPopGameRecoverView")
      .check("prize draws and score games", check_prize_tables)
      .reference("act_sub_smash_egg_reward", "ham_type", "act_sub_hammer_type", "ham_type")
      .words({"prize.chance", "prize.wins_left", "prize.wins_unlimited", "prize.draws_used_up", "prize.pick_tier",
              "prize.smashes_left", "prize.next_critical", "prize.never_critical", "prize.extra_game_price"});
  // The manager the views and the `ask` verbs share, one per client.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto m = std::make_shared<PrizeDrawsManager>(context);
    // The context is handed the object and not the shared pointer, so ownership leaves the lambda
    // only through the return value.
    context.provide<PrizeDrawsManager>(*m);
    // Held as shared_ptr<void>, the manager is still destroyed as a PrizeDrawsManager, because
    // make_shared fixed the deleter.
    return m;
  });
  // The verbs go to the registry itself, outside the factory, so they are added once per
  // registration and not once per client.
  register_prize_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::prize_draws
