// The window-id check over the shipped tables.
#include "modules/activate/window_id_check.h"

#include <string>

#include "common/notation.h"
#include "common/window_id.h"
#include "modules/activate/activate_cfg.h"
#include "modules/activate/known_views.h"

namespace court::modules::activate {

namespace {

// Why a window id is not acceptable here, or "" when it is.
std::string fault_of(std::string_view id, WindowIdField form, const common::ViewRegistry& registry) {
  // The tests run from form to meaning, and the first failure is the one reported: the id must
  // parse, then suit its field, then name a registered class.
  auto parsed = common::parse_window_id(id);
  if (!parsed.ok()) return parsed.error().message;
  const common::WindowId& w = *parsed;
  // An empty kind passes, and so does a view id with its bare flag set; a view id without that
  // flag, or an id of another kind, is refused even if it parses.
  if (form == WindowIdField::bare_class && w.kind != common::WindowIdKind::none &&
      !(w.kind == common::WindowIdKind::view && w.bare)) {
    return "\"" + std::string(id) + "\" must be a bare view class or empty";
  }
  // Unlike the other two forms, this one has no exception for an id of kind none.
  if (form == WindowIdField::where_to_get && w.kind != common::WindowIdKind::view) {
    return "where-to-get target \"" + std::string(id) + "\" must open a view";
  }
  std::string cls;
  if (w.kind == common::WindowIdKind::view) cls = w.view_class;
  // This kind carries no class in the id itself but stands for a fixed view, so that view must be
  // registered as well. Kinds that set no class here pass once they parse.
  if (w.kind == common::WindowIdKind::fashion_contests) cls = std::string(common::kFashionContestsFinalView);
  if (!cls.empty() && !registry.has(cls)) {
    return "window id \"" + std::string(id) + "\" names the unknown view class " + cls;
  }
  return "";
}

}  // namespace

// The table and field names are views of string literals, so they stay valid for the whole run. A
// new field that holds window ids needs a row here, or check_window_ids will not look at it.
const std::vector<WindowIdSource>& window_id_sources() {
  static const std::vector<WindowIdSource> kSources = {
      {"achievement_base", "jump", WindowIdField::window_id},
      {"act_sub_lucky_day", "jump_info", WindowIdField::window_id},
      {"act_sub_summer_adventure_task", "jump", WindowIdField::window_id},
      {"act_sub_target_task", "jump", WindowIdField::window_id},
      {"activity_apply", "open_win", WindowIdField::window_id},
      {"activity_base", "open_win", WindowIdField::window_id},
      {"activity_exp_get", "open_win", WindowIdField::window_id},
      {"activity_limit", "win", WindowIdField::window_id},
      {"festival_act_phoenix_token_task", "function_id", WindowIdField::window_id},
      {"festival_act_setword_task", "function_id", WindowIdField::window_id},
      {"festival_act_tree_task", "jump", WindowIdField::window_id},
      {"cooking_base", "output_way", WindowIdField::where_to_get},
      {"cooking_output_way", "output_way", WindowIdField::where_to_get},
      {"activate_win", "win", WindowIdField::bare_class},
  };
  return kSources;
}

void check_window_id_field(const common::ConfigTable& table, const WindowIdSource& source,
                           const common::ViewRegistry& registry, common::CheckReport& report) {
  // The rows are read as strings below, so a missing or integer column is reported once for the
  // table, at its first line, and no row is visited.
  auto column = table.column(source.field);
  if (!column || table.fields()[*column].is_integer()) {
    report.add(Error("table " + table.name() + " has no string field " + std::string(source.field) +
                         " for window ids",
                     SourcePos{table.path(), 1, 1}));
    return;
  }
  for (const auto& row : table.rows()) {
    std::string_view cell = row.str_at(*column);
    std::vector<std::string> ids;
    if (source.form == WindowIdField::where_to_get) {
      auto list = common::read_where_to_get(cell);
      if (!list.ok()) {
        // An unreadable list costs only its own cell: the error is placed there and the remaining
        // rows are still checked.
        report.add(common::at_cell(list.error(), table.position(row, *column)));
        continue;
      }
      for (const auto& w : *list) ids.push_back(w.window_id);
    } else {
      // The cell is taken whole, even when empty, so each row of these forms adds exactly one to
      // the count, while a list adds one for each entry.
      ids.emplace_back(cell);
    }
    for (const auto& id : ids) {
      report.count("window ids");
      std::string fault = fault_of(id, source.form, registry);
      if (!fault.empty()) report.add(Error(fault, table.position(row, *column)));
    }
  }
}

void check_window_ids(common::CheckContext& ctx, common::CheckReport& report) {
  // The unlock tables themselves must read, or the router could gate nothing (a table
  // that does not load at all is reported by the table check already).
  bool loaded = true;
  for (const char* name : {"activate_base", "activate_win", "activate_preview"}) {
    // Stops asking after the first table that fails. The full load below then runs only when all
    // three tables load, which keeps their load errors from being reported twice.
    loaded = loaded && ctx.zh_cn.get(name).ok();
  }
  if (loaded) {
    if (auto cfg = ActivateCfg::load(ctx.zh_cn); !cfg.ok()) report.add(cfg.error());
  }
  // A fresh registry with only the known views, so the result does not depend on what a running
  // client has registered.
  common::ViewRegistry registry;
  register_known_views(registry);
  auto listing = ctx.zh_cn.listing();
  if (!listing.ok()) {
    report.add(listing.error());
    return;
  }
  for (const auto& source : window_id_sources()) {
    // The listing's defaults tell which tables are shipped; a source outside them is passed over
    // in silence.
    if (!(*listing)->defaults.count(source.table)) continue;
    for (common::DataManager* data : {&ctx.zh_cn, &ctx.zh_tw}) {
      if (data == &ctx.zh_tw && !(*listing)->variants.count(source.table)) continue;
      auto table = data->get(source.table);
      // A table that does not load is reported by the table check already.
      if (!table.ok()) continue;
      check_window_id_field(**table, source, registry, report);
    }
  }
}

}  // namespace court::modules::activate
