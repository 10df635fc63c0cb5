// What the night banquet declares: its two tables, its views (placeholders: no layout
// is given), the check of its grades, pools and prices, its manager and its `ask` verbs.
#include "modules/fashion_battle/feature.h"

#include <memory>

#include "common/ask_verbs.h"
#include "modules/fashion_battle/fashion_battle_cfg.h"
#include "modules/fashion_battle/fashion_battle_check.h"
#include "modules/fashion_battle/fashion_battle_manager.h"

namespace court::modules::fashion_battle {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("fashion_battle")
      .table(fashion_banquet_score_base_binding())
      .table(fashion_banquet_buy_count_binding())
      .view("FashionBattleView")
      .view("FashionBattleChooseView")
      .view("FashionBattleScoreView")
      .view("FashionBattleResultView")
      .view("FashionBattleGradeUpView")
      .view("FashionBattleStoryView")
      .check("night banquet", check_banquet);
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<FashionBattleManager>(context);
    context.provide<FashionBattleManager>(*manager);
    return manager;
  });
  register_banquet_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::fashion_battle
