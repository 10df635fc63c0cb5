// The chest bonus against the daily activity's chests.
#include "app/operate_chest_check.h"

#include <set>
#include <string>

#include "common/data_manager.h"

namespace court::app {

namespace ops = modules::activate_operate;

// Compares in one direction: each bonus row must name a value some activity chest has, while a
// chest without a bonus row passes. With chests at 20 and 50, a row for 30 is reported at its
// value cell. The set folds repeated thresholds, and with no chests each row is reported.
void check_chest_bonus_thresholds(const common::ConfigTable& table, const std::vector<ops::ChestBonusRow>& rows,
                                  const std::vector<modules::activity::ActivityChest>& chests,
                                  common::CheckReport& report) {
  std::set<int32_t> thresholds;
  for (const auto& c : chests) thresholds.insert(c.value);
  for (size_t i = 0; i < rows.size(); ++i) {
    report.count("chest bonus thresholds");
    if (!thresholds.count(rows[i].value)) {
      report.add(Error("value " + std::to_string(rows[i].value) + " is no chest threshold of activity_reward",
                       ops::act_sub_active_box_reward_binding().position(table, i, "value")));
    }
  }
}

void check_operate_chest_bonus(common::CheckContext& c, common::CheckReport& report) {
  // Each load runs only if the one before worked and otherwise carries its error on. So the single
  // test of chests below also vouches for table and rows before they are dereferenced.
  auto table = c.zh_cn.get(ops::act_sub_active_box_reward_binding().schema().table);
  auto rows = table.ok() ? ops::act_sub_active_box_reward_binding().read(**table)
                         : Result<std::vector<ops::ChestBonusRow>>(table.error());
  auto chests = rows.ok() ? modules::activity::activity_reward_binding().load(c.zh_cn)
                          : Result<std::vector<modules::activity::ActivityChest>>(rows.error());
  // A table that does not read is reported by the tables' own checks.
  if (!chests.ok()) return;
  check_chest_bonus_thresholds(**table, *rows, *chests, report);
}

}  // namespace court::app
