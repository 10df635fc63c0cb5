// The task tracker.
#include "mainui/mini_task_view.h"

#include <algorithm>

#include "engine/text_metrics.h"
#include "modules/achievement/achievement_rules.h"
#include "modules/activity/activity_link.h"
#include "modules/story_task/story_task_cfg.h"

namespace court::mainui {

namespace act = modules::activity;
namespace ach = modules::achievement;

namespace {

// The state frames: under way, all done, its window locked.
constexpr std::string_view kUnderWay = "task_mini_status_1";
constexpr std::string_view kAllDone = "task_mini_status_2";
constexpr std::string_view kLocked = "task_mini_status_3";

}  // namespace

// No task yet, or one with id 0, gives no entry, and refresh then hides the go box.
std::optional<TrackerEntry> story_entry(const std::optional<service::StoryTask>& task) {
  if (!task || task->id == 0) return std::nullopt;
  auto goal = common::read_progress_text(task->goal);
  TrackerEntry e;
  e.name = task->name;
  // A goal that cannot be read as progress text, or that holds none, is shown as the raw goal
  // string, so a malformed goal still reaches the player.
  e.goal = goal.ok() && *goal ? (*goal)->render(task->progress) : task->goal;
  e.window_id = task->window_id;
  // Progress beyond the target also counts as done: 5 with a target of 3 gives true.
  e.all_done = task->progress >= task->target;
  return e;
}

// Walks the offered tasks in the order the table lookup returns them and stops at the first
// unfinished one. The pointers serve only inside this call; the returned entry holds strings of
// its own.
std::optional<TrackerEntry> daily_entry(const act::ActivityTables& tables, const act::ActivityManager& day, int level) {
  act::ActivityTaskCfg cfg(tables.tasks);
  auto offered = cfg.offered(act::ActivityConstants::kDailyTask, level);
  // This return must stay ahead of the fallback below, because back() on an empty vector is
  // undefined.
  if (offered.empty()) return std::nullopt;
  const act::ActivityTask* pick = nullptr;
  for (const act::ActivityTask* t : offered) {
    if (!day.finished(*t)) {
      pick = t;
      break;
    }
  }
  const bool all_done = pick == nullptr;
  if (!pick) pick = offered.back();
  // Caps the shown count at the goal: 5 done of a count of 3 reads "3/3".
  const int done = std::min(day.done(pick->uid), pick->count);
  return TrackerEntry{pick->desc, std::to_string(done) + "/" + std::to_string(pick->count),
                      modules::story_task::window_id_text(pick->open_win), all_done};
}

// Sorts pointers to the rows, not the rows, so the shared table keeps its own order and nothing is
// copied. With ids 3, 1, 2 and only 1 finished, the pick is 2.
std::optional<TrackerEntry> achievement_entry(const ach::AchievementTables& tables, const ach::AchievementManager& state) {
  std::vector<const ach::Achievement*> all;
  for (const auto& a : tables.achievements) all.push_back(&a);
  if (all.empty()) return std::nullopt;
  std::sort(all.begin(), all.end(), [](auto* x, auto* y) { return x->id < y->id; });
  // An achievement without a progress record counts as 0.
  auto progress = [&](const ach::Achievement& a) {
    const service::AchievementProgress* p = state.progress(a.id);
    return p ? p->progress : 0;
  };
  const ach::Achievement* pick = nullptr;
  for (const ach::Achievement* a : all) {
    const service::AchievementProgress* p = state.progress(a->id);
    // A missing record means unfinished, so a role with no records at all gets the lowest id.
    if (!(p && p->finished)) {
      pick = a;
      break;
    }
  }
  const bool all_done = pick == nullptr;
  if (!pick) pick = all.back();
  return TrackerEntry{pick->name, ach::shown_text(*pick, progress(*pick)),
                      modules::story_task::window_id_text(pick->jump), all_done};
}

// The subscribed callbacks capture this, so each must be dropped before the view goes. A handle of
// 0 means build never got as far as subscribing. A story request still in flight is covered by
// alive_ instead.
MiniTaskView::~MiniTaskView() {
  if (role_ && role_handle_) role_->unsubscribe(role_handle_);
  if (activity_ && activity_handle_) activity_->unsubscribe(activity_handle_);
  if (achievements_ && achievement_handle_) achievements_->unsubscribe(achievement_handle_);
}

// Every error return comes before the root joins the holder and before any subscription, so a
// failed build leaves the holder as it was. Role state and router are required; the activity and
// achievement links may be absent, which only leaves their tabs without an entry.
Status MiniTaskView::build(engine::Node& holder, engine::Vec2 at) {
  role_ = deps_.context.find<common::RoleState>();
  router_ = deps_.context.find<common::WindowRouter>();
  if (!role_ || !router_) return Error("MiniTaskView: no role state or window router");
  activity_ = deps_.context.find<act::ActivityLink>();
  achievements_ = deps_.context.find<ach::AchievementLink>();
  auto layout = deps_.context.layouts().load(kLayout);
  if (!layout.ok()) return layout.error();
  tree_ = (*layout)->create();
  common::Controls c(**layout, tree_);
  inside_ = c.require({"node_in"});
  engine::Node* toggle = c.require({"node_out", "Image_28", "btn_operation"});
  struct Tab {
    const char* button;
    TrackerTab tab;
  };
  const Tab tabs[] = {{"btn_main", TrackerTab::story}, {"btn_daily", TrackerTab::daily},
                      {"btn_achievement", TrackerTab::achievement}};
  std::vector<std::pair<engine::Node*, TrackerTab>> tab_buttons;
  for (const Tab& t : tabs) tab_buttons.emplace_back(c.require({"node_in", t.button}), t.tab);
  engine::Node* memory = c.require({"node_in", "btn_memory"});
  go_ = c.require({"node_in", "btn_go"});
  name_ = c.require<engine::GUIText>({"node_in", "btn_go", "txt_tab_name"});
  goal_ = c.require<engine::GUIText>({"node_in", "btn_go", "txt_sub_desc"});
  status_ = c.require<engine::GUIImage>({"node_in", "btn_go", "img_status"});
  // One check covers all the require calls above; the control pointers are not used before it.
  if (!c.status().ok()) return c.status();

  // Loaded once; a table that does not read leaves its tab empty (court check says why).
  if (auto t = act::ActivityTables::load(deps_.context.data()); t.ok()) activity_tables_ = std::move(*t);
  if (auto t = ach::AchievementTables::load(deps_.context.data()); t.ok()) achievement_tables_ = std::move(*t);

  for (auto& [button, tab] : tab_buttons) {
    // The tab is captured by value because tab_buttons ends with build. select runs before the
    // message so that entry_ already belongs to the tapped tab.
    button->set_on_tap([this, t = tab](engine::Node& n) {
      select(t);
      deps_.say("tap " + n.name() + ": " + (entry_ ? entry_->name : std::string("no entry")));
    });
  }
  // node_out stays shown: its button collapses the expanded tracker and expands it again.
  toggle->set_on_tap([this](engine::Node&) {
    set_expanded(!expanded_);
    deps_.say(std::string("tap btn_operation: tracker ") + (expanded_ ? "expanded" : "collapsed"));
  });
  go_->set_touchable(true);
  go_->set_on_tap([this](engine::Node&) { on_go(); });
  memory->set_touchable(true);
  memory->set_on_tap([this](engine::Node&) {
    deps_.say("tap btn_memory: " + common::describe_acted(router_->open("MemoryView")));
  });
  tree_.root->set_position(at);
  holder.add_child(tree_.root);
  set_expanded(true);
  // Needs the control pointers set above. With no story task received yet, this hides btn_go until
  // an answer arrives.
  select(TrackerTab::story);
  role_handle_ = role_->subscribe([this](common::RoleField f) {
    // The refresh below still uses the old story task; the answer to this request refreshes again
    // when it comes.
    if (f == common::RoleField::level) ask_story_task();
    // Levels and grades change what the daily tab offers and which windows are locked.
    if (f != common::RoleField::name && f != common::RoleField::attributes) refresh();
  });
  if (activity_) activity_handle_ = activity_->subscribe([this] { refresh(); });
  if (achievements_) achievement_handle_ = achievements_->subscribe([this] { refresh(); });
  // Asked last, with the widgets in place and filled, so an answer can refresh the view whenever
  // it arrives.
  ask_story_task();
  return Status::success();
}

// Hides only node_in. refresh keeps running while collapsed, so expanding again shows the current
// entry.
void MiniTaskView::set_expanded(bool expanded) {
  expanded_ = expanded;
  inside_->set_visible(expanded);
}

void MiniTaskView::select(TrackerTab tab) {
  tab_ = tab;
  refresh();
}

// The task is kept even when another tab is selected; refresh then just recomputes that tab, and
// the story shows once it is chosen.
void MiniTaskView::on_story_task(const service::StoryTask& task) {
  story_ = task;
  refresh();
}

// Without a service or a session nothing is sent, and a failed answer is dropped, so the last
// story task received stays in use.
void MiniTaskView::ask_story_task() {
  auto* service = deps_.context.find<service::GameService>();
  if (!service || deps_.session.empty()) return;
  service->story_task({deps_.session}, [this, alive = alive_.watch()](const service::Answer<service::StoryTask>& a) {
    // The view may be destroyed before the answer comes; this test must precede any use of this.
    if (alive.expired()) return;
    if (a.ok()) on_story_task(a.value());
  });
}

// Recomputes entry_ from the current data on each call instead of patching it, so callers only
// need to update their source first. It reads role_, router_ and the widgets, which build must
// have set.
void MiniTaskView::refresh() {
  switch (tab_) {
    case TrackerTab::story: entry_ = story_entry(story_); break;
    case TrackerTab::daily:
      entry_ = activity_tables_ && activity_ ? daily_entry(*activity_tables_, activity_->manager(), role_->level())
                                             : std::nullopt;
      break;
    case TrackerTab::achievement:
      entry_ = achievement_tables_ && achievements_ ? achievement_entry(*achievement_tables_, achievements_->manager())
                                                     : std::nullopt;
      break;
  }
  // Without an entry the box is hidden and its old texts are left in place, unseen.
  go_->set_visible(entry_.has_value());
  if (!entry_) return;
  name_->set_text(entry_->name);
  // The goal grows downward from its top-left corner, one line per width of the box.
  std::string goal;
  for (const std::string& line : engine::wrap_lines(entry_->goal, kGoalFont, kGoalWidth)) {
    goal += (goal.empty() ? "" : "\n") + line;
  }
  goal_->set_text(goal);
  // decide asks for the route without opening it. Locked takes precedence over done: a finished
  // task whose window is locked shows the locked frame.
  const bool locked = router_->decide(entry_->window_id).kind == common::RouteKind::locked;
  status_->set_frame(std::string(locked ? kLocked : entry_->all_done ? kAllDone : kUnderWay));
}

// Acts on the entry last shown by refresh. A finished entry opens nothing even when it has a
// window id.
void MiniTaskView::on_go() {
  if (!entry_ || entry_->all_done || entry_->window_id.empty()) {
    deps_.say("tap btn_go: nothing to open");
    return;
  }
  // The router shows the feature's forbid text when the window is locked.
  deps_.say("tap btn_go: " + common::describe_acted(router_->open(entry_->window_id)));
}

}  // namespace court::mainui
