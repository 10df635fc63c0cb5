// What the cosmetic box declares. Its views (CosmeticView and kin) have no layout yet
// and stay on the list of classes to come.
#include "modules/cosmetic/feature.h"

#include "modules/cosmetic/cosmetic_cfg.h"
#include "modules/cosmetic/cosmetic_check.h"
#include "modules/cosmetic/cosmetic_manager.h"

namespace court::modules::cosmetic {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("cosmetic")
      .table(box_box_up_binding())
      .table(box_box_attr_binding())
      .table(box_item_binding())
      .table(box_diy_makeup_binding())
      .table(box_fashion_activate_binding())
      .check("cosmetic box", check_box);
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<CosmeticManager>(context);
    context.provide<CosmeticManager>(*manager);
    return manager;
  });
  register_cosmetic_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::cosmetic
