// What the timed-buff feature declares: its tables, its check, and the buff lists,
// which have no layout yet and open placeholders.
#include "modules/buff/feature.h"

#include <memory>

#include "modules/buff/buff_check.h"
#include "modules/buff/buff_data.h"
#include "modules/buff/buff_manager.h"

namespace court::modules::buff {

void register_feature(common::FeatureRegistry& registry) {
  registry.feature("buff")
      .table(buff_base_binding())
      .table(buff_type_binding())
      .table(buff_replace_binding())
      .table(buff_fashion_replace_binding())
      .view("BuffInfoView")
      .view("BuffWorldView")
      .view("BuffCoupleView")
      .view("BuffFashionExperienceView")
      .check("buffs", check_buffs);
  registry.part<common::ClientParts>().add([](common::FeatureContext& c) -> std::shared_ptr<void> {
    auto m = std::make_shared<BuffManager>(c);
    c.provide<BuffManager>(*m);
    return m;
  });
  register_buff_ask_verbs(registry.part<common::AskVerbs>());
}

}  // namespace court::modules::buff
