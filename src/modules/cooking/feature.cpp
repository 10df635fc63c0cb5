// What the court kitchen declares: the recipe, series, ingredient, where-to-get and
// question tables, the dish raises, development series and display pairs; the kitchen,
// cooking and hero dish views (placeholders: no layout holds them); the checks of its
// data; the references between its tables; the words of its three scores.
#include "modules/cooking/feature.h"

#include "modules/cooking/cooking_cfg.h"
#include "modules/cooking/cooking_check.h"
#include "modules/cooking/courtyard_manager.h"

namespace court::modules::cooking {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("cooking")
      .table(cooking_base_binding())
      .table(cooking_lev_limit_binding())
      .table(cooking_material_binding())
      .table(cooking_output_way_binding())
      .table(cooking_step_binding())
      .table(cook_develop_base_binding())
      .table(cook_develop_limit_binding())
      .table(cook_develop_property_display_binding())
      .view("CourtyardKitchenView")
      .view("CourtyardAulicCookingEntranceSubView")
      .view("CourtyardAulicCookingReadySubView")
      .view("CourtyardAulicCookingSelectSubView")
      .view("CourtyardAulicCookingMakeSubView")
      .view("CourtyardAulicCookingResultView")
      .view("CourtyardAulicCookingRenameView")
      .view("CourtyardAulicCookingHintView")
      .view("CourtyardAulicCookingBatchView")
      // The hero's dish views belong with the kitchen's rules: a feature may not reach
      // into another's insides, and they stay placeholders.
      .view("HeroCookView")
      .view("HeroCookItemUseView")
      .view("HeroCookAttrChangeView")
      .reference("cooking_base", "series", "cooking_lev_limit", "id")
      .reference("cooking_material", "attribute", "cooking_output_way", "id")
      .reference("cook_develop_base", "cook_id", "cooking_base", "id")
      .reference("cook_develop_base", "series", "cook_develop_limit", "series")
      .reference("cook_develop_property_display", "cook_id", "cooking_base", "id")
      .check("kitchen tables", [](common::CheckContext& c, common::CheckReport& report) {
        check_cooking_tables(c.zh_cn, report);
      })
      .words({"kitchen.score.1", "kitchen.score.2", "kitchen.score.3"});
  register_kitchen_client(registry);  // CourtyardManager and the kitchen's `ask` verbs
}

}  // namespace court::modules::cooking
