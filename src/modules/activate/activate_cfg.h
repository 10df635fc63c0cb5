// Typed records of the unlock tables (activate_base, activate_win, activate_preview)
// and the lookups the unlock rules and the router need.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/notation.h"
#include "common/table_binding.h"
#include "modules/activate/unlock_rules.h"

namespace court::common {
class DataManager;
}

namespace court::modules::activate {

// One row of activate_base: a gated feature, its conditions and outPos read once.
struct ActivateRule {
  int id = 0;
  common::Condition cond1;
  common::Condition cond2;
  std::string forbid;                   // shown while locked
  std::optional<common::IconName> icon;  // the announcement image, none = no announcement
  OutPos out_pos;                       // outPos: where the announcement flies
  int hide_btn = 0;  // hideBtn: 1 = the feature's own main-screen button hides while locked
};

// One row of activate_win: a view class (or "") and its feature.
struct ActivateWin {
  std::string win;
  int id = 0;
};

// One row of activate_preview: a feature to come, by level.
struct ActivatePreview {
  int id = 0;
  int lev = 0;
  std::string name;
  std::optional<common::IconName> icon;
  std::string desc;
};

// The bindings of the three tables (their schemas are registered by the feature).
const common::TableBinding<ActivateRule>& activate_base_binding();
const common::TableBinding<ActivateWin>& activate_win_binding();
const common::TableBinding<ActivatePreview>& activate_preview_binding();

// The three tables, read once.
class ActivateCfg {
 public:
  ActivateCfg() = default;
  ActivateCfg(std::vector<ActivateRule> rules, std::vector<ActivateWin> wins,
              std::vector<ActivatePreview> previews);

  // Reads the shipped tables through the loader; fails with the table's error, a
  // missing field, a cell that does not read in its form, or an activate_win
  // feature without its activate_base row (each at its cell).
  static Result<ActivateCfg> load(common::DataManager& data);

  const std::vector<ActivateRule>& rules() const { return rules_; }
  const std::vector<ActivateWin>& wins() const { return wins_; }
  const std::vector<ActivatePreview>& previews() const { return previews_; }

  // The activate_base row of a feature, or null.
  const ActivateRule* rule(int feature_id) const;

  // The feature that activate_win gives a view class, or none ("" never matches).
  std::optional<int> feature_of_view(std::string_view view_class) const;

 private:
  std::vector<ActivateRule> rules_;
  std::vector<ActivateWin> wins_;
  std::vector<ActivatePreview> previews_;
  std::map<int, size_t> rule_index_;
  std::map<std::string, int, std::less<>> view_feature_;
};

}  // namespace court::modules::activate
