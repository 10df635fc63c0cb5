// AchievementPanel: the achievement tab of the task screen: each series at its first
// unclaimed step, the achievement points and the point tiers.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "common/feature_registry.h"
#include "engine/node.h"
#include "modules/achievement/achievement_cfg.h"

namespace court::modules::achievement {

class AchievementLink;

class AchievementPanel {
 public:
  static constexpr std::string_view kGroup = "node_achievement";

  explicit AchievementPanel(common::FeatureContext& context) : context_(context) {}
  ~AchievementPanel();
  AchievementPanel(const AchievementPanel&) = delete;
  AchievementPanel& operator=(const AchievementPanel&) = delete;

  // The tab's group `node_achievement`; its rows follow what the service sends.
  Result<std::shared_ptr<engine::Node>> build();
  void refresh();

 private:
  common::FeatureContext& context_;
  AchievementLink* link_ = nullptr;
  int handle_ = -1;
  std::vector<Achievement> achievements_;
  std::vector<AchievementTier> tiers_;
  std::shared_ptr<engine::Node> group_;
};

}  // namespace court::modules::achievement
