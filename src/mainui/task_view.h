// TaskView: the task screen, two tabs in the full-screen window frame: the daily
// activity (tab `daily`, the default) and the achievements (tab `achievement`).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/view.h"
#include "modules/achievement/achievement_panel.h"
#include "modules/activity/daily_task_panel.h"

namespace court::mainui {

class TaskView final : public common::View {
 public:
  static constexpr std::string_view kClass = "TaskView";
  static constexpr std::string_view kTitleFrame = "i18n_title_task";
  static constexpr std::string_view kBackgroundFrame = "activity_window_bg";

  // win_TaskView_daily, win_TaskView_achievement; no argument: the daily tab.
  TaskView(common::FeatureContext& context, std::vector<std::string> args)
      : View(std::string(kClass), std::move(args)), context_(context) {
    set_modal(true);
  }

  // Shows one tab's group, hides the other.
  void show_tab(const std::string& tab);
  const std::string& tab() const { return tab_; }

 private:
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

  common::FeatureContext& context_;
  std::unique_ptr<modules::activity::DailyTaskPanel> daily_;
  std::unique_ptr<modules::achievement::AchievementPanel> achievement_;
  engine::Node* daily_group_ = nullptr;
  engine::Node* achievement_group_ = nullptr;
  std::string tab_;
};

}  // namespace court::mainui
