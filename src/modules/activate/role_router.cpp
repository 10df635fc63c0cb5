// Deciding one window id for a given role state over the shipped tables.
#include "modules/activate/role_router.h"

#include "modules/activate/activate_cfg.h"
#include "modules/activate/activate_manager.h"

namespace court::modules::activate {

Result<common::RouteDecision> decide_for_role(common::DataManager& data, common::RoleState& role,
                                              const common::ViewRegistry& views, std::string_view window_id) {
  auto cfg = ActivateCfg::load(data);
  if (!cfg.ok()) return cfg.error();
  ActivateManager manager(*cfg, role);
  common::WindowRouter router(views, manager, nullptr, nullptr);
  return router.decide(window_id);
}

}  // namespace court::modules::activate
