// DailyTaskPanel: the daily tab of the task screen: the tasks offered at the role's
// level with their progress, the day's points and the point chests.
#pragma once

#include <memory>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "engine/node.h"
#include "modules/activity/activity_cfg.h"

namespace court::modules::activity {

class ActivityLink;

class DailyTaskPanel {
 public:
  static constexpr std::string_view kGroup = "node_daily";

  explicit DailyTaskPanel(common::FeatureContext& context) : context_(context) {}
  ~DailyTaskPanel();
  DailyTaskPanel(const DailyTaskPanel&) = delete;
  DailyTaskPanel& operator=(const DailyTaskPanel&) = delete;

  // The tab's group `node_daily`; its rows follow the day the service sends.
  Result<std::shared_ptr<engine::Node>> build();
  // Rebuilds the rows from the day as it stands.
  void refresh();

 private:
  common::FeatureContext& context_;
  ActivityLink* link_ = nullptr;
  int handle_ = -1;
  int role_handle_ = -1;
  std::vector<ActivityTask> tasks_;
  std::vector<ActivityChest> chests_;
  std::shared_ptr<engine::Node> group_;
};

}  // namespace court::modules::activity
