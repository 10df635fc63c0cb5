// The activity points, cake, card flip and climb: tables, checks and words.
#include "modules/festival_games/games_feature.h"

#include "modules/festival_games/games_cfg.h"
#include "modules/festival_games/games_check.h"

namespace court::modules::festival_games {

// Hooks the section's eleven tables, its views, its table check and its words into the feature
// registry. It holds no state and reads no table itself: the bindings come from games_cfg,
// check_games_tables tests the loaded rows, and the views are registered here by name alone.
void register_games_tables(common::FeatureRegistry& registry) {
  // Everything below is one chained expression, so a new table, view or word has to go before the
  // closing semicolon. A table read by this section needs its binding here, and a new word key
  // joins the list at the end.
  registry.table(active_reward_binding())
      .table(cake_making_binding())
      .table(cake_prog_binding())
      .table(cake_rank_binding())
      .table(card_price_binding())
      .table(card_pool_binding())
      .table(card_reset_binding())
      .table(climb_base_binding())
      .table(climb_property_binding())
      .table(climb_rank_binding())
      .table(climb_reward_binding())
      // Cake making.
      .view("ActivateOperateMakeCakeSubView")
      .view("ActivateOperateMakeCakeCommitView")
      .view("ActivateOperateMakeCakeConvertBatchView")
      .view("ActivateOperateMakeCakeRankView")
      // The card flip.
      .view("ActivateOperateFlopCardView")
      // The climb.
      .view("ActivateOperateDoublenineClimbView")
      .view("ActivateOperateDoublenineClimbFoodView")
      .view("ActivateOperateDoublenineClimbBagView")
      .view("ActivateOperateDoublenineClimbAwardView")
      .view("ActivateOperateDoublenineClimbRankView")
      .check("festival cake, cards and climb", check_games_tables)
      .reference("festival_act_card_pool", "show", "npc_name", "npc_id")
      .words({"festival_games.festival_day", "festival_games.cards_open", "festival_games.no_flip",
              "festival_games.reset_price", "festival_games.no_reset", "festival_games.climbed",
              "festival_games.boost_left", "festival_games.cake_grams", "festival_games.not_ranked"});
}

}  // namespace court::modules::festival_games
