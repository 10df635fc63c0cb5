// The task screen: tab buttons `btn_tab_daily` and `btn_tab_achievement` over the two
// groups the daily activity and the achievements build; one group shows at a time.
#include "mainui/task_view.h"

#include "common/view_parts.h"
#include "component/dialogs.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace court::mainui {

namespace {
// Builds the daily and achievement groups together and switches between them by visibility alone,
// so changing tabs rebuilds nothing. These two names are both the accepted opening arguments and
// the keys that show_tab compares. build picks the start tab, builds both panels, assembles the
// tree and adds it to the scene last. before_close ends the use of the groups and releases the
// panels.
constexpr std::string_view kDaily = "daily";
constexpr std::string_view kAchievement = "achievement";
}  // namespace

Result<engine::Node*> TaskView::build(engine::Scene& scene) {
  const std::string tab = args().empty() ? std::string(kDaily) : args().front();
  // Rejected before anything is created; show_tab would hide both groups for an unknown name and
  // leave the screen blank.
  if (tab != kDaily && tab != kAchievement) {
    return Error("TaskView has the tabs daily and achievement, not \"" + tab + "\"");
  }
  auto* dialogs = context_.find<component::Dialogs>();
  if (!dialogs) return Error("TaskView needs the shared dialogs");
  // The panels are members because they must outlive build, alongside the groups they made.
  daily_ = std::make_unique<modules::activity::DailyTaskPanel>(context_);
  achievement_ = std::make_unique<modules::achievement::AchievementPanel>(context_);
  auto daily = daily_->build();
  if (!daily.ok()) return daily.error();
  auto achievement = achievement_->build();
  if (!achievement.ok()) return achievement.error();

  auto top = std::make_shared<engine::Node>(class_name());
  common::add_canvas_background(*top, "img_bg", std::string(kBackgroundFrame));
  daily_group_ = &top->add_child(*daily);
  achievement_group_ = &top->add_child(*achievement);
  struct Tab {
    const char* name;
    const char* words;
    std::string_view tab;
    double x;
  };
  for (const Tab& t : {Tab{"btn_tab_daily", "activity.tab_daily", kDaily, 300},
                       Tab{"btn_tab_achievement", "achievement.tab", kAchievement, 480}}) {
    auto b = common::make_game_button(t.name, context_.words().word(t.words), {t.x, 640});
    const std::string which(t.tab);
    b->set_on_tap([this, which](engine::Node&) { show_tab(which); });
    top->add_child(b);
  }
  if (auto framed = dialogs->window_frame(*top, std::string(kTitleFrame), [this] { close(); }); !framed.ok()) {
    return framed.error();
  }
  // Chosen before the tree joins the scene, so the two groups are not shown over each other.
  show_tab(tab);
  return &scene.add(std::move(top));
}

void TaskView::show_tab(const std::string& tab) {
  // Ignores calls made before the groups exist or after before_close has cleared them.
  if (!daily_group_ || !achievement_group_) return;
  tab_ = tab;
  daily_group_->set_visible(tab == kDaily);
  achievement_group_->set_visible(tab == kAchievement);
}

void TaskView::before_close() {
  // Cleared before the panels are destroyed, so a later show_tab returns early and does not touch
  // a stale group.
  daily_group_ = achievement_group_ = nullptr;
  daily_.reset();
  achievement_.reset();
}

}  // namespace court::mainui
