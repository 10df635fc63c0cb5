// The weekly calendar: rows `entry_<id>` in id order (icon, title, schedule text,
// rewards, a mark while the entry runs, go where it offers a jump), grey above the
// role's level; the marks follow the service's clock minute by minute.
#include "modules/activity/activity_limit_view.h"

#include "common/role_state.h"
#include "common/view_parts.h"
#include "common/window_router.h"
#include "component/dialogs.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "modules/activity/activity_link.h"
#include "modules/activity/activity_rules.h"

namespace court::modules::activity {

namespace {
// Loads the calendar table, builds a subtree of nodes per entry, and from then on changes nothing
// but their visibility and enabled state. build keeps the records in entries_ and puts plain
// pointers to them and to their nodes in rows_, so entries_ must not change while rows_ is in use.
// refresh walks rows_ at the end of build and again on each timer tick, and before_close cancels
// that timer before it empties rows_.
constexpr double kTop = 600;
constexpr double kRowHeight = 75;
constexpr double kLeft = 160;
}  // namespace

Result<engine::Node*> ActivityLimitView::build(engine::Scene& scene) {
  auto entries = activity_limit_binding().load(context_.data());
  if (!entries.ok()) return entries.error();
  entries_ = std::move(entries).value();
  auto* dialogs = context_.find<component::Dialogs>();
  if (!dialogs) return Error("ActivityLimitView needs the shared dialogs");

  auto top = std::make_shared<engine::Node>(class_name());
  common::add_canvas_background(*top, "img_bg", std::string(kBackgroundFrame));
  rows_.clear();
  double y = kTop;
  for (const CalendarEntry* e : ActivityHelper::entries_by_id(entries_)) {
    auto row = std::make_shared<engine::Node>("entry_" + std::to_string(e->id));
    // The first row sits at 600, the next at 525, then 450: y drops by the row height after each
    // placement.
    row->set_position({kLeft, y});
    y -= kRowHeight;
    if (e->icon) {
      auto icon = std::make_shared<engine::GUIImage>("img_icon");
      icon->set_frame(e->icon->name);
      icon->set_size({60, 60});
      row->add_child(icon);
    }
    struct Text {
      const char* name;
      std::string text;
      double x;
    };
    for (const Text& t : {Text{"txt_title", e->title, 90}, Text{"txt_time", e->show_time.text, 300},
                          Text{"txt_desc", e->desc, 620}}) {
      row->add_child(common::make_text(t.name, t.text, {t.x, 0}));
    }
    auto running = std::make_shared<engine::GUIImage>("img_running");
    running->set_frame(std::string(kRunningFrame));
    running->set_size({60, 30});
    running->set_position({-60, 20});
    engine::Node* running_node = running.get();
    row->add_child(running);
    if (auto jump = ActivityHelper::jump(*e)) {
      auto go = common::make_game_button("btn_go", context_.words().word("activity.go"), {900, 0});
      // The target and level are copied into the tap handler, so a tap does not reach back into
      // the entry record.
      const std::string target = common::window_id_text(*jump);
      const int32_t lev = e->lev;
      go->set_on_tap([this, target, lev](engine::Node&) {
        const auto* role = context_.find<common::RoleState>();
        if (role && role->level() < lev) return;  // a grey row leads nowhere
        if (auto* router = context_.find<common::WindowRouter>()) router->open(target);
      });
      row->add_child(go);
    }
    // Row holds plain pointers: the entry lives in entries_, and the nodes are owned by the tree
    // that the next line attaches them to.
    rows_.push_back(Row{e, row.get(), running_node});
    top->add_child(row);
  }
  if (auto framed = dialogs->window_frame(*top, std::string(kTitleFrame), [this] { close(); }); !framed.ok()) {
    return framed.error();
  }
  // Sets the marks and greying before the window is added to the scene, rather than leaving them
  // to the first timer tick.
  refresh();
  scheduler_ = &scene.scheduler();
  timer_ = scheduler_->every(kRefreshMs, while_open([this] { refresh(); }));
  return &scene.add(std::move(top));
}

void ActivityLimitView::refresh() {
  const auto* link = context_.find<ActivityLink>();
  auto* scene = context_.find<engine::Scene>();
  const int64_t wall = scene ? scene->scheduler().clock().unix_seconds() : 0;
  // Without a link the default clock applies: no skew and 480 minutes of offset, so wall time 0
  // reads as Thursday 08:00.
  const DayTime now = link ? link->now() : ServiceClock{}.at(wall);
  const auto* role = context_.find<common::RoleState>();
  // With no role state the role counts as level 1, which greys the entries that ask for more.
  const int level = role ? role->level() : ActivityConstants::kMinLevel;
  for (const Row& r : rows_) {
    // The end minute is excluded: a window of 20:00 to 20:15 shows its mark from minute 1200
    // through 1214 and hides it at 1215. Ticks are not aligned to the clock's minutes, so the
    // change can appear up to one period late.
    r.running->set_visible(ActivityHelper::runs_at(*r.entry, now));
    // Above the role's level the whole row is drawn grey and takes no taps.
    r.node->set_enabled(ActivityHelper::open_to(*r.entry, level));
  }
}

void ActivityLimitView::before_close() {
  // scheduler_ is null until build has got as far as starting the timer, so a close before that
  // has nothing to cancel.
  if (scheduler_) scheduler_->cancel(timer_);
  scheduler_ = nullptr;
  rows_.clear();
}

}  // namespace court::modules::activity
