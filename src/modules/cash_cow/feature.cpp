// What the money tree declares. ShakeTreeMainView (feature 10089) opens a placeholder:
// no layout is given for it, and ShakeTreeManager holds what it shows.
#include "modules/cash_cow/feature.h"

#include "modules/cash_cow/cash_cow_cfg.h"
#include "modules/cash_cow/cash_cow_check.h"
#include "modules/cash_cow/shake_tree_manager.h"

namespace court::modules::cash_cow {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("cash_cow")
      .table(cash_cow_num_binding())
      .table(cash_cow_exchange_binding())
      .table(cash_cow_yield_binding())
      .view("ShakeTreeMainView")
      .check("money tree", check_cash_cow);
  registry.part<common::ClientParts>().add([](common::FeatureContext& context) -> std::shared_ptr<void> {
    auto manager = std::make_shared<ShakeTreeManager>(context);
    context.provide<ShakeTreeManager>(*manager);
    return manager;
  });
  register_tree_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::cash_cow
