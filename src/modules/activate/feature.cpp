// What the unlock feature declares.
#include "modules/activate/feature.h"

#include "modules/activate/activate_cfg.h"

namespace court::modules::activate {

void register_feature(common::FeatureRegistry& registry) {
  // The router gates every view by these tables, so they must read at start.
  registry.feature("activate")
      .table(activate_base_binding(), common::Need::at_start)
      .table(activate_win_binding(), common::Need::at_start)
      .table(activate_preview_binding(), common::Need::at_start)
      .reference("activate_win", "id", "activate_base", "id");
}

}  // namespace court::modules::activate
