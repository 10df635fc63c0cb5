// The router over the shipped unlock tables for one role state: what `court open` and
// tests ask "what would this id do".
#pragma once

#include <string_view>

#include "base/result.h"
#include "common/data_manager.h"
#include "common/role_state.h"
#include "common/window_router.h"

namespace court::modules::activate {

// Loads the unlock tables and decides the id for `role` over the classes `views`
// knows (no view is built).
Result<common::RouteDecision> decide_for_role(common::DataManager& data, common::RoleState& role,
                                              const common::ViewRegistry& views, std::string_view window_id);

}  // namespace court::modules::activate
