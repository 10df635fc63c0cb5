// ActivityLimitView: the weekly calendar, one row per entry of activity_limit, in the
// full-screen window frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/feature_registry.h"
#include "common/view.h"
#include "engine/scheduler.h"
#include "modules/activity/activity_cfg.h"

namespace court::modules::activity {

class ActivityLimitView final : public common::View {
 public:
  static constexpr std::string_view kClass = "ActivityLimitView";
  static constexpr std::string_view kTitleFrame = "i18n_title_activity_limit";
  static constexpr std::string_view kRunningFrame = "activity_running";
  static constexpr std::string_view kBackgroundFrame = "activity_window_bg";
  static constexpr int64_t kRefreshMs = 60'000;

  ActivityLimitView(common::FeatureContext& context, std::vector<std::string> args)
      : View(std::string(kClass), std::move(args)), context_(context) {
    set_modal(true);
  }

  // Marks the entries running now and greys those above the role's level.
  void refresh();

 private:
  Result<engine::Node*> build(engine::Scene& scene) override;
  void before_close() override;

  struct Row {
    const CalendarEntry* entry = nullptr;
    engine::Node* node = nullptr;
    engine::Node* running = nullptr;
  };
  common::FeatureContext& context_;
  std::vector<CalendarEntry> entries_;
  std::vector<Row> rows_;
  engine::Scheduler* scheduler_ = nullptr;
  engine::TimerId timer_{};
};

}  // namespace court::modules::activity
