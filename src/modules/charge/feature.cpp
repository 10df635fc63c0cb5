// What the store declares. No layout is given for its screens: ChargeView opens a
// placeholder, and ChargeManager holds what it shows.
#include "modules/charge/feature.h"

#include "modules/charge/charge_cfg.h"
#include "modules/charge/charge_check.h"
#include "modules/charge/charge_manager.h"

namespace court::modules::charge {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("charge")
      .table(charge_product_binding())
      .table(charge_multi_charge_binding())
      .view("ChargeView")
      .check("store catalogue", check_charge);
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<ChargeManager>(context);
    context.provide<ChargeManager>(*manager);
    return manager;
  });
  register_charge_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::charge
