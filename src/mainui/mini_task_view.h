// MiniTaskView: the task tracker (`res/ui/mainui/mini_task`): three tabs (story, daily,
// achievement), the go box with the selected tab's entry and its state frame, the
// collapse toggle and the memory entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "common/layout.h"
#include "common/role_state.h"
#include "common/window_router.h"
#include "engine/widgets.h"
#include "mainui/widget_deps.h"
#include "modules/achievement/achievement_cfg.h"
#include "modules/achievement/achievement_link.h"
#include "modules/activity/activity_cfg.h"
#include "modules/activity/activity_link.h"
#include "modules/activity/activity_rules.h"
#include "service/game_service.h"

namespace court::mainui {

enum class TrackerTab { story, daily, achievement };

// What the go box shows: a task's name, its goal with progress, where it is done, and
// whether the tab has nothing left to do (its last entry done).
struct TrackerEntry {
  std::string name;
  std::string goal;
  std::string window_id;
  bool all_done = false;
  bool operator==(const TrackerEntry&) const = default;
};

// The entry of each tab, from what the service sent (none: nothing to show).
std::optional<TrackerEntry> story_entry(const std::optional<service::StoryTask>& task);
// The first daily task (type 1) offered at `level` and not done today: desc and
// "done/count"; when all are done, the last offered one, all done.
std::optional<TrackerEntry> daily_entry(const modules::activity::ActivityTables& tables,
                                        const modules::activity::ActivityManager& day, int level);
// The first unfinished achievement in id order: name and desc with the count filled;
// when all are finished, the last one, all done.
std::optional<TrackerEntry> achievement_entry(const modules::achievement::AchievementTables& tables,
                                              const modules::achievement::AchievementManager& state);

class MiniTaskView {
 public:
  static constexpr std::string_view kLayout = "res/ui/mainui/mini_task";
  static constexpr int kGoalFont = 18;
  static constexpr double kGoalWidth = 190;  // the go box left of img_status

  explicit MiniTaskView(const WidgetDeps& deps) : deps_(deps) {}
  ~MiniTaskView();
  MiniTaskView(const MiniTaskView&) = delete;
  MiniTaskView& operator=(const MiniTaskView&) = delete;

  Status build(engine::Node& holder, engine::Vec2 at);
  const common::LayoutResult& layout() const { return tree_; }

  bool expanded() const { return expanded_; }
  void set_expanded(bool expanded);
  TrackerTab tab() const { return tab_; }
  void select(TrackerTab tab);
  // The entry shown now (none: btn_go hidden).
  const std::optional<TrackerEntry>& entry() const { return entry_; }
  // The service's story task (asked at build and on level changes, or by notice).
  void on_story_task(const service::StoryTask& task);
  // Fills the go box from the selected tab's entry.
  void refresh();

 private:
  void ask_story_task();
  void on_go();

  const WidgetDeps& deps_;
  AliveToken alive_;
  common::RoleState* role_ = nullptr;
  common::WindowRouter* router_ = nullptr;
  modules::activity::ActivityLink* activity_ = nullptr;
  modules::achievement::AchievementLink* achievements_ = nullptr;
  int role_handle_ = 0, activity_handle_ = 0, achievement_handle_ = 0;
  std::optional<modules::activity::ActivityTables> activity_tables_;
  std::optional<modules::achievement::AchievementTables> achievement_tables_;
  std::optional<service::StoryTask> story_;
  std::optional<TrackerEntry> entry_;
  bool expanded_ = true;
  TrackerTab tab_ = TrackerTab::story;
  common::LayoutResult tree_;
  engine::Node* inside_ = nullptr;
  engine::Node* go_ = nullptr;
  engine::GUIText* name_ = nullptr;
  engine::GUIText* goal_ = nullptr;
  engine::GUIImage* status_ = nullptr;
};

}  // namespace court::mainui
