// The feature list.
#include "app/features.h"

#include "app/achievement_stars_check.h"
#include "app/bond_gate_check.h"
#include "app/guide_report.h"
#include "app/operate_chest_check.h"

#include "common/data_check.h"
#include "common/shader_manager.h"
#include "common/shared_tables.h"
#include "common/view_classes.h"
#include "component/feature.h"
#include "component/story/feature.h"
#include "effect/feature.h"
#include "i18n/layout_word_check.h"
#include "i18n/char_convert.h"
#include "i18n/words.h"
#include "login/account_security_feature.h"
#include "login/board_views.h"
#include "login/feature.h"
#include "mainui/feature.h"
#include "modules/achievement/feature.h"
#include "modules/adventure/feature.h"
#include "modules/arena/feature.h"
#include "modules/arena_plus/feature.h"
#include "modules/board_game/feature.h"
#include "modules/cooking/feature.h"
#include "modules/activity/feature.h"
#include "modules/activate/feature.h"
#include "modules/activate_operate/feature.h"
#include "modules/cash_cow/feature.h"
#include "modules/charge/feature.h"
#include "modules/cosmetic/feature.h"
#include "modules/biography/feature.h"
#include "modules/dungeon/feature.h"
#include "modules/fashion/feature.h"
#include "modules/fashion_battle/feature.h"
#include "modules/fashion_contest/feature.h"
#include "modules/forge/feature.h"
#include "modules/health_game/feature.h"
#include "modules/hero/feature.h"
#include "modules/hired_ware/feature.h"
#include "modules/feast/feature.h"
#include "modules/festival_dungeon/feature.h"
#include "modules/festival_shop/feature.h"
#include "modules/fashion_making/feature.h"
#include "modules/festival_games/feature.h"
#include "modules/buff/feature.h"
#include "modules/inherit_code/feature.h"
#include "modules/figure/feature.h"
#include "modules/guide/feature.h"
#include "modules/story_task/feature.h"
#include "modules/story_dungeon/feature.h"
#include "modules/prize_draws/feature.h"
#include "modules/operate_tasks/feature.h"

namespace court::app {

namespace {

// The checks that read every feature's declarations or every file of a kind.
void register_shared_checks(common::FeatureRegistry& r) {
  // These checks hang on one entry of their own because none belongs to a single feature. A
  // function that already takes the context and the report is passed as it is; the lambdas adapt
  // those that want other arguments.
  r.feature("shared")
      .check("tables", common::check_tables)
      .check("schemas", [](common::CheckContext& c, common::CheckReport& report) {
        // The registry comes from the context when the check runs, not from r at registration, so
        // the check sees features whatever their place in the list.
        common::check_schemas(*c.features, c, report);
      })
      .check("references", [](common::CheckContext& c, common::CheckReport& report) {
        // The view classes are read from disk on each run. A failed load becomes one reported
        // error and ends this check, since *known has no value to compare references with.
        auto known = common::load_view_classes(c.base_dir);
        if (!known.ok()) {
          report.add(known.error());
          return;
        }
        common::check_references(*c.features, *known, c, report);
      })
      .check("layouts", [](common::CheckContext& c, common::CheckReport& report) {
        i18n::check_layouts(c.base_dir, report);
      })
      .check("words", [](common::CheckContext& c, common::CheckReport& report) {
        std::vector<std::string> keys;
        // Only the key of each declared word is handed on, in registry order and with repeats
        // kept, so i18n needs to know nothing of the feature registry.
        for (const auto& w : c.features->word_keys()) keys.push_back(w.key);
        i18n::check_words(c.base_dir, keys, report);
      })
      .check("regional variants", i18n::check_regional_variants)
      .check("achievement stars", check_achievement_stars)
      .check("bond gates", check_bond_gates)
      .check("tutorial targets", check_guide_targets)
      .check("chest bonus thresholds", check_operate_chest_bonus)
      .check_alongside("shaders", [](common::CheckContext& c, common::CheckReport& report) {
        // check_shaders takes the report first and the folder second, the reverse of the checks
        // above.
        common::check_shaders(report, c.base_dir);
      });
}

}  // namespace

// Builds a full feature registry just to read its view names, then lets it go on return; what the
// caller keeps is in views. The features' own classes go in before those from the table, so
// register_view_classes meets a registry that already holds them. The returned status is that of
// the table step alone.
Status register_known_view_names(common::ViewRegistry& views, const std::filesystem::path& base_dir) {
  common::FeatureRegistry features;
  register_features(features);
  common::register_view_names(features, views);
  return common::register_view_classes(base_dir, views);
}

// A new feature needs its include above and one call here; nothing finds it by itself. Start-up,
// the checks and register_known_view_names all go through this function, so a feature left out is
// missing from each of them alike. The calls run in the order written, shared tables first.
void register_features(common::FeatureRegistry& r) {
  common::register_shared_tables(r);
  component::register_feature(r);
  component::story::register_feature(r);
  effect::register_effects(r);
  modules::activate::register_feature(r);
  modules::activate_operate::register_feature(r);
  modules::fashion::register_feature(r);
  modules::fashion_contest::register_feature(r);
  modules::fashion_battle::register_feature(r);
  modules::figure::register_feature(r);
  modules::dungeon::register_feature(r);
  modules::biography::register_feature(r);
  modules::cosmetic::register_feature(r);
  modules::activity::register_feature(r);
  modules::achievement::register_feature(r);
  modules::guide::register_feature(r);
  modules::story_task::register_feature(r);
  modules::story_dungeon::register_feature(r);
  login::register_feature(r);
  // Login is split over three registrations, and each has to be called: register_feature does not
  // stand in for the account security or board parts here.
  login::register_account_security(r);
  login::register_board(r);
  modules::health_game::register_feature(r);
  modules::hero::register_feature(r);
  modules::buff::register_feature(r);
  modules::inherit_code::register_feature(r);
  modules::charge::register_feature(r);
  modules::cash_cow::register_feature(r);
  modules::adventure::register_feature(r);
  modules::prize_draws::register_feature(r);
  modules::arena::register_feature(r);
  modules::arena_plus::register_feature(r);
  modules::board_game::register_feature(r);
  modules::cooking::register_feature(r);
  modules::forge::register_feature(r);
  modules::operate_tasks::register_feature(r);
  modules::hired_ware::register_feature(r);
  modules::feast::register_feature(r);
  modules::festival_dungeon::register_feature(r);
  modules::festival_shop::register_feature(r);
  modules::fashion_making::register_feature(r);
  modules::festival_games::register_feature(r);
  mainui::register_feature(r);
  // The cross-feature checks come last, after the entries they look over. They go into the same
  // registry, so whoever loops over it runs them like a feature's own checks.
  register_shared_checks(r);
}

}  // namespace court::app
