// Reading the unlock tables into typed records.
#include "modules/activate/activate_cfg.h"

#include <utility>

#include "common/data_manager.h"

namespace court::modules::activate {

using common::CellForm;

// A condition token or outPos that does not read would silently keep a feature
// locked or fly its image nowhere: the binding refuses the table instead, at the cell.
const common::TableBinding<ActivateRule>& activate_base_binding() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid and later calls reuse the same binding.
  static const auto kBinding = [] {
    common::TableBinding<ActivateRule> b("activate_base");
    b.field<CellForm::integer>("id", &ActivateRule::id)
        .field("cond1", "condition token", &common::parse_condition, &ActivateRule::cond1)
        .field("cond2", "condition token", &common::parse_condition, &ActivateRule::cond2)
        .field<CellForm::text>("forbid", &ActivateRule::forbid)
        .field<CellForm::icon_name>("icon", &ActivateRule::icon)
        .field("outPos", "outPos", &parse_out_pos, &ActivateRule::out_pos)
        .field<CellForm::integer>("hideBtn", &ActivateRule::hide_btn);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ActivateWin>& activate_win_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ActivateWin> b("activate_win");
    b.field<CellForm::view_class>("win", &ActivateWin::win).field<CellForm::integer>("id", &ActivateWin::id);
    return b;
  }();
  return kBinding;
}

const common::TableBinding<ActivatePreview>& activate_preview_binding() {
  static const auto kBinding = [] {
    common::TableBinding<ActivatePreview> b("activate_preview");
    b.field<CellForm::integer>("id", &ActivatePreview::id)
        .field<CellForm::integer>("lev", &ActivatePreview::lev)
        .field<CellForm::text>("name", &ActivatePreview::name)
        .field<CellForm::icon_name>("icon", &ActivatePreview::icon)
        .field<CellForm::text>("desc", &ActivatePreview::desc);
    return b;
  }();
  return kBinding;
}

// Takes the rows over by move, then builds both lookups from the members, because the parameters
// have been emptied by then. The rule index holds positions in rules_ instead of pointers, so it
// stays right when the object is copied or moved.
ActivateCfg::ActivateCfg(std::vector<ActivateRule> rules, std::vector<ActivateWin> wins,
                         std::vector<ActivatePreview> previews)
    : rules_(std::move(rules)), wins_(std::move(wins)), previews_(std::move(previews)) {
  // emplace keeps the existing entry: if two rows share an id, rule() finds the first.
  for (size_t i = 0; i < rules_.size(); ++i) rule_index_.emplace(rules_[i].id, i);
  for (const auto& w : wins_) {
    // Rows without a view class stay in wins_ but get no lookup entry. A class listed twice keeps
    // the feature of its first row.
    if (!w.win.empty()) view_feature_.emplace(w.win, w.id);
  }
}

// Reads the tables one after another and returns the first error, so a caller gets either a
// complete configuration or none.
Result<ActivateCfg> ActivateCfg::load(common::DataManager& data) {
  auto rules = activate_base_binding().load(data);
  if (!rules.ok()) return rules.error();
  auto wins = activate_win_binding().load(data);
  if (!wins.ok()) return wins.error();
  // Every feature that a view belongs to has its rule: otherwise nothing would gate it.
  std::map<int, bool> has_rule;
  for (const auto& r : *rules) has_rule[r.id] = true;
  // The typed rows carry no cell position, so the table itself is fetched to place the error. Row
  // i of wins is taken as row i of the table.
  const common::ConfigTable& win = **data.get("activate_win");
  for (size_t i = 0; i < wins->size(); ++i) {
    if (!has_rule.count((*wins)[i].id)) {
      return Error("feature " + std::to_string((*wins)[i].id) + " has no row in activate_base",
                   activate_win_binding().position(win, i, "id"));
    }
  }
  auto previews = activate_preview_binding().load(data);
  if (!previews.ok()) return previews.error();
  return ActivateCfg(std::move(*rules), std::move(*wins), std::move(*previews));
}

// The pointer leads into rules_ and is valid only as long as this object lives and is not assigned
// to.
const ActivateRule* ActivateCfg::rule(int feature_id) const {
  auto it = rule_index_.find(feature_id);
  return it == rule_index_.end() ? nullptr : &rules_[it->second];
}

// The map's transparent comparator lets the string_view be looked up without building a string.
std::optional<int> ActivateCfg::feature_of_view(std::string_view view_class) const {
  auto it = view_feature_.find(view_class);
  if (it == view_feature_.end()) return std::nullopt;
  return it->second;
}

}  // namespace court::modules::activate
