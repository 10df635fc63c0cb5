// The daily tab: rows `task_<uid>` of the type-1 tasks offered at the role's level
// (desc, "done/count", points, go), the day's points, rows `chest_<value>` whose claim
// is open once the points reach it, until it is opened.
#include "modules/activity/daily_task_panel.h"

#include "common/role_state.h"
#include "common/view_parts.h"
#include "common/window_router.h"
#include "engine/widgets.h"
#include "i18n/words.h"
#include "modules/activity/activity_link.h"
#include "modules/activity/activity_rules.h"

namespace court::modules::activity {

namespace {
// The first task row stands at y 590 and each later one 52 less, so the third is at 590 - 2 * 52 =
// 486.
constexpr double kLeft = 180;
constexpr double kTop = 590;
constexpr double kRowHeight = 52;
constexpr double kChestsY = 80;
constexpr double kChestStep = 180;
}  // namespace

// Both callbacks capture `this`, so they are dropped before the panel goes. Only the handle of the
// role subscription is kept, hence the second lookup; `link_` is a borrowed pointer, so the link
// has to outlive the panel.
DailyTaskPanel::~DailyTaskPanel() {
  if (link_ && handle_ >= 0) link_->unsubscribe(handle_);
  if (role_handle_ >= 0) {
    if (auto* role = context_.find<common::RoleState>()) role->unsubscribe(role_handle_);
  }
}

// Both tables are loaded before any member changes, so a failed load returns its error and leaves
// the panel as it was.
Result<std::shared_ptr<engine::Node>> DailyTaskPanel::build() {
  auto tasks = activity_base_binding().load(context_.data());
  if (!tasks.ok()) return tasks.error();
  auto chests = activity_reward_binding().load(context_.data());
  if (!chests.ok()) return chests.error();
  tasks_ = std::move(tasks).value();
  chests_ = std::move(chests).value();
  group_ = std::make_shared<engine::Node>(std::string(kGroup));
  link_ = context_.find<ActivityLink>();
  // A handle of -1 means not subscribed; testing it keeps a second build from subscribing twice.
  if (link_ && handle_ < 0) handle_ = link_->subscribe([this] { refresh(); });
  // The tasks offered follow the role's level.
  if (auto* role = context_.find<common::RoleState>(); role && role_handle_ < 0) {
    role_handle_ = role->subscribe([this](common::RoleField f) {
      if (f == common::RoleField::level) refresh();
    });
  }
  // Fills the group once here, so the tab has its rows before any notice arrives.
  refresh();
  return group_;
}

// Drops the old rows and makes new ones, but keeps the group node itself, since the caller of
// `build` holds it.
void DailyTaskPanel::refresh() {
  if (!group_) return;
  while (!group_->children().empty()) group_->remove_child(*group_->children().back());
  const auto* role = context_.find<common::RoleState>();
  const int level = role ? role->level() : ActivityConstants::kMinLevel;
  // Without a link the rows are drawn from this empty day. It is static so that the reference
  // `day` stays valid.
  static const ActivityManager kNoDay;
  const ActivityManager& day = link_ ? link_->manager() : kNoDay;

  ActivityTaskCfg cfg(tasks_);
  double y = kTop;
  for (const ActivityTask* t : cfg.offered(ActivityConstants::kDailyTask, level)) {
    auto row = std::make_shared<engine::Node>("task_" + std::to_string(t->uid));
    row->set_position({kLeft, y});
    y -= kRowHeight;
    if (t->icon) {
      auto icon = std::make_shared<engine::GUIImage>("img_icon");
      icon->set_frame(t->icon->name);
      icon->set_size({48, 48});
      row->add_child(icon);
    }
    row->add_child(common::make_text("txt_desc", t->desc, {90, 0}));
    // The count shown is capped at the goal: 7 done of 5 reads "5/5".
    row->add_child(common::make_text(
        "txt_progress", std::to_string(std::min(day.done(t->uid), t->count)) + "/" + std::to_string(t->count),
        {520, 0}));
    row->add_child(common::make_text("txt_value", std::to_string(t->value), {660, 0}));
    auto go = common::make_game_button("btn_go", context_.words().word("activity.go"), {820, 0});
    // The tap comes after this loop has ended, so the lambda keeps its own copy of the target and
    // not the pointer `t` into the task rows.
    const std::string target = common::window_id_text(t->open_win);
    go->set_on_tap([this, target](engine::Node&) {
      if (auto* router = context_.find<common::WindowRouter>()) router->open(target);
    });
    row->add_child(go);
    group_->add_child(row);
  }
  group_->add_child(common::make_text("txt_points",
                                      i18n::fill_placeholder(context_.words().word("activity.points"), "points",
                                                             std::to_string(day.data().points)),
                                      {kLeft, kChestsY + 60}));
  // Chests run left to right in ascending value, at x 380, 560, 740 and so on.
  double x = kLeft + 200;
  for (const ActivityChest* c : ActivityHelper::chests_ascending(chests_)) {
    auto row = std::make_shared<engine::Node>("chest_" + std::to_string(c->value));
    row->set_position({x, kChestsY});
    x += kChestStep;
    row->add_child(common::make_text("txt_value", std::to_string(c->value), {0, 40}));
    const ChestState state = day.chest_state(chests_, c->value);
    // A chest not yet reached has the same title as a claimable one; only the enabled flag below
    // tells them apart.
    auto claim = common::make_game_button(
        "btn_claim", context_.words().word(state == ChestState::opened ? "activity.claimed" : "activity.claim"),
        {0, 0});
    // A chest not reached or opened today is drawn grey and takes no tap.
    claim->set_enabled(state == ChestState::claimable);
    const int32_t value = c->value;
    // The tap changes nothing in the panel itself; the rows change when the link's subscription
    // calls `refresh`.
    claim->set_on_tap([this, value](engine::Node&) {
      if (link_) link_->claim_chest(value);
    });
    row->add_child(claim);
    group_->add_child(row);
  }
}

}  // namespace court::modules::activity
