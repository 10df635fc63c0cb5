// Reading the unlock tables into typed records.
#include "modules/activate/activate_cfg.h"

#include <initializer_list>
#include <utility>

#include "common/data_manager.h"
#include "modules/activate/unlock_rules.h"

namespace court::modules::activate {

namespace {

struct Want {
  std::string_view name;
  bool integer;
};

// Resolves the named columns of a table once, checking each exists with the kind wanted.
Result<std::vector<size_t>> resolve(const common::ConfigTable& t, std::initializer_list<Want> wants) {
  std::vector<size_t> cols;
  for (const auto& w : wants) {
    auto c = t.column(w.name);
    if (!c) return Error(t.path() + ": table " + t.name() + " has no field " + std::string(w.name));
    if (t.fields()[*c].is_integer() != w.integer) {
      return Error(t.path() + ": field " + std::string(w.name) + " of " + t.name() + " must be " +
                   (w.integer ? "an integer" : "a string"));
    }
    cols.push_back(*c);
  }
  return cols;
}

std::string str(const common::ConfigRow& r, size_t col) { return std::string(r.str_at(col)); }

Result<std::vector<ActivateRule>> read_rules(const common::ConfigTable& t) {
  auto c = resolve(t, {{"id", true}, {"cond1", false}, {"cond2", false}, {"forbid", false},
                       {"icon", false}, {"outPos", false}, {"hideBtn", true}});
  if (!c.ok()) return c.error();
  const auto& k = *c;
  std::vector<ActivateRule> out;
  for (const auto& r : t.rows()) {
    // A token or outPos that does not read would silently keep a feature locked or fly
    // its image nowhere: refuse the table instead, at the cell.
    for (size_t col : {k[1], k[2]}) {
      auto c = parse_condition(r.str_at(col));
      if (!c.ok()) return Error(c.error().message, t.position(r, col));
    }
    auto pos = parse_out_pos(r.str_at(k[5]));
    if (!pos.ok()) return Error(pos.error().message, t.position(r, k[5]));
    out.push_back({r.int_at(k[0]), str(r, k[1]), str(r, k[2]), str(r, k[3]), str(r, k[4]),
                   str(r, k[5]), r.int_at(k[6])});
  }
  return out;
}

Result<std::vector<ActivateWin>> read_wins(const common::ConfigTable& t) {
  auto c = resolve(t, {{"win", false}, {"id", true}});
  if (!c.ok()) return c.error();
  const auto& k = *c;
  std::vector<ActivateWin> out;
  for (const auto& r : t.rows()) out.push_back({str(r, k[0]), r.int_at(k[1])});
  return out;
}

Result<std::vector<ActivatePreview>> read_previews(const common::ConfigTable& t) {
  auto c = resolve(t, {{"id", true}, {"lev", true}, {"name", false}, {"icon", false}, {"desc", false}});
  if (!c.ok()) return c.error();
  const auto& k = *c;
  std::vector<ActivatePreview> out;
  for (const auto& r : t.rows()) {
    out.push_back({r.int_at(k[0]), r.int_at(k[1]), str(r, k[2]), str(r, k[3]), str(r, k[4])});
  }
  return out;
}

}  // namespace

ActivateCfg::ActivateCfg(std::vector<ActivateRule> rules, std::vector<ActivateWin> wins,
                         std::vector<ActivatePreview> previews)
    : rules_(std::move(rules)), wins_(std::move(wins)), previews_(std::move(previews)) {
  for (size_t i = 0; i < rules_.size(); ++i) rule_index_.emplace(rules_[i].id, i);
  for (const auto& w : wins_) {
    if (!w.win.empty()) view_feature_.emplace(w.win, w.id);
  }
}

Result<ActivateCfg> ActivateCfg::load(common::DataManager& data) {
  auto base = data.get("activate_base");
  if (!base.ok()) return base.error();
  auto win = data.get("activate_win");
  if (!win.ok()) return win.error();
  auto preview = data.get("activate_preview");
  if (!preview.ok()) return preview.error();
  auto rules = read_rules(**base);
  if (!rules.ok()) return rules.error();
  auto wins = read_wins(**win);
  if (!wins.ok()) return wins.error();
  // Every feature that a view belongs to has its rule: otherwise nothing would gate it.
  std::map<int, bool> has_rule;
  for (const auto& r : *rules) has_rule[r.id] = true;
  size_t id_col = *(*win)->column("id");
  for (size_t i = 0; i < wins->size(); ++i) {
    if (!has_rule.count((*wins)[i].id)) {
      return Error("feature " + std::to_string((*wins)[i].id) + " has no row in activate_base",
                   (*win)->position((*win)->rows()[i], id_col));
    }
  }
  auto previews = read_previews(**preview);
  if (!previews.ok()) return previews.error();
  return ActivateCfg(std::move(*rules), std::move(*wins), std::move(*previews));
}

const ActivateRule* ActivateCfg::rule(int feature_id) const {
  auto it = rule_index_.find(feature_id);
  return it == rule_index_.end() ? nullptr : &rules_[it->second];
}

std::optional<int> ActivateCfg::feature_of_view(std::string_view view_class) const {
  auto it = view_feature_.find(view_class);
  if (it == view_feature_.end()) return std::nullopt;
  return it->second;
}

}  // namespace court::modules::activate
