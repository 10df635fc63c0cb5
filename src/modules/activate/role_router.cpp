// Deciding one window id for a given role state over the shipped tables.
#include "modules/activate/role_router.h"

#include "modules/activate/activate_cfg.h"
#include "modules/activate/activate_manager.h"
#include "modules/activate/known_views.h"

namespace court::modules::activate {

Result<common::RouteDecision> decide_for_role(common::DataManager& data, common::RoleState& role,
                                              std::string_view window_id) {
  auto cfg = ActivateCfg::load(data);
  if (!cfg.ok()) return cfg.error();
  ActivateManager manager(*cfg, role);
  common::ViewRegistry registry;
  register_known_views(registry);
  common::WindowRouter router(registry, manager, nullptr, nullptr);
  return router.decide(window_id);
}

}  // namespace court::modules::activate
