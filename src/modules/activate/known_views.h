// The view classes the client knows: those the shipped tables' window ids name and
// the views of the screens; each opens a placeholder until its real view lands.
#pragma once

#include "common/view.h"

namespace court::modules::activate {

// Registers a placeholder for every known class not registered yet.
void register_known_views(common::ViewRegistry& registry);

}  // namespace court::modules::activate
