// The view classes the client knows: those the shipped tables' window ids name and
// the views of the screens; each opens a placeholder until its real view lands.
#pragma once

#include <string_view>
#include <vector>

#include "common/view.h"

namespace court::modules::activate {

// Every known view class, sorted.
const std::vector<std::string_view>& known_view_classes();

// Registers a placeholder for every known class not registered yet.
void register_known_views(common::ViewRegistry& registry);

}  // namespace court::modules::activate
