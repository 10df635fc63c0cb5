// `court check`'s window-id check: every window id in the fields that hold them must
// parse and name a registered view class.
#pragma once

#include <string_view>
#include <vector>

#include "common/data_check.h"
#include "common/view.h"

namespace court::modules::activate {

// How a field holds its window ids.
enum class WindowIdField {
  window_id,     // one window id, "" allowed
  bare_class,    // a bare view class or "" (activate_win)
  where_to_get,  // a where-to-get list; each of its ids must be a view id
};

struct WindowIdSource {
  std::string_view table;
  std::string_view field;
  WindowIdField form;
};

// Every field of the shipped tables that holds window ids.
const std::vector<WindowIdSource>& window_id_sources();

// Checks one table's field against the registry (errors point at the cell).
void check_window_id_field(const common::ConfigTable& table, const WindowIdSource& source,
                           const common::ViewRegistry& registry, common::CheckReport& report);

// Checks that the unlock tables read (ActivateCfg::load), then every source in both
// regions (zh_tw only where a variant exists) against the known view classes. A table
// not shipped yet is skipped; a shipped one must have the field.
void check_window_ids(common::CheckContext& ctx, common::CheckReport& report);

}  // namespace court::modules::activate
