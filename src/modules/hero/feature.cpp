// What the hero feature declares. No layout is given for its screens yet: the hero
// view and the art and awakening screens open as placeholders ("win_HeroView_art"
// passes `art` to the hero view).
#include "modules/hero/feature.h"

#include <memory>

#include "modules/hero/celestial_feature.h"
#include "modules/hero/hero_cfg.h"
#include "modules/hero/hero_check.h"
#include "modules/hero/hero_manager.h"
#include "modules/hero/hero_study_feature.h"

namespace court::modules::hero {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("hero")
      .table(hero_roster_binding())
      .table(artistry_base_binding())
      .table(artistry_attr_binding())
      .table(artistry_exp_binding())
      .table(awake_data_binding())
      .table(awake_type_binding())
      .table(awake_description_binding())
      .view("HeroView")
      .view("HeroArtView")
      .view("HeroArtInfoView")
      .view("HeroAwakenMainView")
      .view("HeroAwakenCheckView")
      .view("HeroAwakenGainSkillView")
      .view("HeroAwakenSkinTipsView")
      .check("heroes", check_heroes);
  // The manager lives as long as the client: the service's answers and notices outlive
  // any one screen.
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<HeroManager>(context);
    context.provide<HeroManager>(*manager);
    return manager;
  });
  register_hero_ask_verbs(registry.part<common::AskVerbs>());
  // The study map and the fate chart register from here too, in files of their own.
  register_study_and_fate(registry);
  register_celestial(registry);
}

}  // namespace court::modules::hero
