// What the encounter adventure declares: its five tables, the dialogue source
// "adventure", the scene and task views (placeholders: no layout holds them), the
// checks of its data, its manager and its `ask` verbs.
#include "modules/adventure/feature.h"

#include <memory>

#include "common/ask_verbs.h"
#include "component/story/script.h"
#include "modules/adventure/adventure_cfg.h"
#include "modules/adventure/adventure_check.h"
#include "modules/adventure/adventure_manager.h"

namespace court::modules::adventure {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("adventure")
      .table(adventure_npc_info_binding())
      .table(adventure_adventure_base_binding())
      .table(adventure_event_base_binding())
      .table(adventure_talk_binding(), common::Need::at_start)  // the story player's catalogue reads it at start
      .table(adventure_npc_yield_binding())
      .view("AdventureSceneView")
      .view("AdventureTaskView")
      .reference("adventure_npc_info", "adv_id", "adventure_adventure_base", "base_id")
      .reference("adventure_adventure_base", "eid", "adventure_event_base", "eid")
      .reference("adventure_npc_yield", "npc_id", "adventure_npc_info", "npc_id")
      .check("adventure tables", [](common::CheckContext& c, common::CheckReport& report) {
        check_adventure_tables(c.zh_cn, report);
      });
  (void)component::story::dialogue_sources(registry).add(std::make_shared<AdventureTalkSource>());
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<AdventureManager>(context);
    context.provide<AdventureManager>(*manager);
    return manager;
  });
  register_adventure_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::adventure
