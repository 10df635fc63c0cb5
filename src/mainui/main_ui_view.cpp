// The main screen's view.
#include "mainui/main_ui_view.h"

#include "component/auto_screen.h"
#include "engine/scene.h"

namespace court::mainui {

using common::LayoutExtend;
using engine::GUIButton;
using engine::GUIImage;
using engine::Node;

namespace {

// Runs the main screen from opening to closing. The build finds the controls, ties each button of
// the table to the router, then subscribes to unlocks and starts the status timer. An unlocked
// feature joins a queue, and its icon flies to its target, one flight at a time; a landing
// refreshes the buttons and starts the next. The queue and the current flight together decide
// which open features still have a hidden button. Closing drops the widgets, the subscription and
// the timers, whose callbacks use this object.
constexpr std::string_view kBar = "node_btn_bottom";

// The button whose normal frame is `frame`, anywhere below `node`.
GUIButton* find_button_by_frame(Node& node, std::string_view frame) {
  for (const auto& c : node.children()) {
    // Searches depth first and tests a node before its children, so of several buttons with the
    // same frame the first in tree order is returned.
    if (auto* b = c->as<GUIButton>(); b && b->normal_frame() == frame) return b;
    if (auto* found = find_button_by_frame(*c, frame)) return found;
  }
  return nullptr;
}

}  // namespace

MainUIView::MainUIView(MainUIDeps deps) : common::View("MainUIView", {}), deps_(std::move(deps)) {}

// Closing has to start here: once the base destructor runs, a virtual call no longer reaches this
// class's before_close.
MainUIView::~MainUIView() { close(); }

void MainUIView::note(const std::string& line) const {
  if (deps_.note) deps_.note(line);
}

Result<Node*> MainUIView::build(engine::Scene& scene) {
  tree_ = deps_.layout.create();
  common::Controls c(deps_.layout, tree_);
  bar_ = c.require({"node_right_bottom", kBar});
  Node* storage = c.require({"node_right_bottom", "btn_storage"});
  storage_mark_ = c.require({"node_right_bottom", "btn_storage", "img_storage"});
  time_label_ = c.require<engine::GUIText>({"node_right_top", "node_state", "time_label"});
  battery_fill_ = c.require({"node_right_top", "node_state", "battery_prog_img"});
  wifi_ = c.require({"node_right_top", "node_state", "wifi_status_img"});
  gprs_ = c.require({"node_right_top", "node_state", "gprs_status_img"});
  // One check covers all the lookups above, since a failed one is kept in the status; the pointers
  // are used without tests from here on.
  if (!c.status().ok()) return c.status().error();
  for (const MainButtonRow& b : deps_.data.buttons) {
    Node* button = c.require(b.button);
    if (!button) return c.status().error();
    std::string view_class = b.view;
    std::string name = b.button.back();
    button->set_on_tap([this, view_class, name](Node&) {
      common::RouteDecision d = deps_.router.open(view_class);
      // The lock text reaches the transcript once, as the message the router showed.
      note("tap " + name + ": " + common::describe_acted(d));
    });
  }
  storage->set_touchable(true);
  storage->set_on_tap([this](Node&) {
    toggle_fold();
    note(std::string("tap btn_storage: bar ") + (folded_ ? "folded" : "unfolded"));
  });

  if (deps_.widgets) {
    if (auto st = build_widgets(c); !st.ok()) return st.error();
  }

  auto wrapper = std::make_shared<Node>("MainUIView");
  wrapper->add_child(tree_.root);
  wrapper_ = &scene.add(std::move(wrapper));
  component::AutoScreen::adapt(*tree_.root, scene.screen());
  scheduler_ = &scene.scheduler();

  // Runs before the subscription, with no flight queued, so features that are already open show
  // their buttons at once.
  apply_unlock_state();
  // The subscription and the timer come after the last step that can fail, so a failed build
  // leaves neither behind.
  unlock_handle_ = deps_.unlock.subscribe([this](int id) { on_feature_opened(id); });
  refresh_status();
  status_timer_ = scheduler_->every(MainUIConstants::kStatusRefreshMs, [this] { refresh_status(); });
  return wrapper_;
}

Status MainUIView::build_widgets(common::Controls& c) {
  Node* left_bottom = c.require({"node_left_bottom"});
  Node* left_top = c.require({"node_left_top"});
  Node* task = c.require({"node_task"});
  Node* bottom = c.require({"node_bottom"});
  if (!c.status().ok()) return c.status();
  const WidgetDeps& w = *deps_.widgets;
  mini_chat_ = std::make_unique<MiniChatView>(w);
  role_head_ = std::make_unique<RoleHeadView>(w);
  mini_task_ = std::make_unique<MiniTaskView>(w);
  role_exp_ = std::make_unique<RoleExpView>(w);
  if (auto st = mini_chat_->build(*left_bottom, {0, 0}); !st.ok()) return st;
  if (auto st = role_head_->build(*left_top, MainUIConstants::kHeadPlateAt); !st.ok()) return st;
  if (auto st = mini_task_->build(*task, {0, 0}); !st.ok()) return st;
  return role_exp_->build(*bottom, MainUIConstants::kExpLabelAt);
}

void MainUIView::before_close() {
  // A recording ends with the screen; the widgets stop listening.
  if (mini_chat_) mini_chat_->cancel_recording();
  mini_chat_.reset();
  mini_task_.reset();
  role_exp_.reset();
  role_head_.reset();
  // A zero handle means there was no subscription, as after a build that failed early; scheduler_
  // is null in that case too.
  if (unlock_handle_) deps_.unlock.unsubscribe(unlock_handle_);
  unlock_handle_ = 0;
  if (scheduler_) {
    scheduler_->cancel(status_timer_);
    scheduler_->cancel(flight_timer_);
  }
  flight_.reset();
  waiting_flights_.clear();
}

GUIButton* MainUIView::feature_button(int feature_id) const {
  auto rec = deps_.unlock.unlock_record(feature_id);
  if (!rec || rec->hide_btn != 1 || rec->icon.empty() || !tree_.root) return nullptr;
  // The link between feature and button is the picture: the button's normal frame must equal the
  // record's icon, or the unlock state has no effect on it.
  return find_button_by_frame(*tree_.root, rec->icon);
}

void MainUIView::apply_unlock_state() {
  for (const auto& rule : deps_.unlock.cfg().rules()) {
    if (rule.hide_btn != 1) continue;
    // A feature leaves the queue when its flight starts, so both the queue and the current flight
    // have to be checked; otherwise its button would appear before the icon lands.
    bool waiting = (flight_ && flight_->feature_id == rule.id);
    for (int id : waiting_flights_) waiting = waiting || id == rule.id;
    if (GUIButton* b = feature_button(rule.id)) b->set_visible(deps_.unlock.is_open(rule.id) && !waiting);
  }
}

std::optional<engine::Vec2> MainUIView::flight_target(const OutPos& out_pos) const {
  switch (out_pos.kind) {
    case OutPos::Kind::none: return std::nullopt;
    case OutPos::Kind::point: return engine::Vec2{static_cast<double>(out_pos.x), static_cast<double>(out_pos.y)};
    case OutPos::Kind::slot: {
      const std::vector<std::string>* path = deps_.data.slot_button(out_pos.slot);
      if (!path || !tree_.root) return std::nullopt;
      Node* b = LayoutExtend::find_path(*tree_.root, *path);
      if (!b) return std::nullopt;
      // Where the button stands now, its corner group moved; in the space of root.
      engine::Rect box = b->world_box();
      engine::Rect origin = tree_.root->world_box();
      // The centre of the button relative to root, because the flying image is a child of root. A
      // box at 900,500 of size 80 by 60 with root at 100,0 gives 900 + 40 - 100 = 840 and 500 + 30
      // - 0 = 530.
      return engine::Vec2{box.x + box.width / 2 - origin.x, box.y + box.height / 2 - origin.y};
    }
  }
  return std::nullopt;
}

void MainUIView::on_feature_opened(int feature_id) {
  auto rec = deps_.unlock.unlock_record(feature_id);
  // With no icon or no place to fly to, the button is refreshed right away instead of waiting for
  // a landing.
  if (!rec || rec->icon.empty() || !flight_target(rec->out_pos)) {
    note("feature " + std::to_string(feature_id) + " opened: no flight");
    apply_unlock_state();
    return;
  }
  // Queued before the refresh, so that apply_unlock_state counts the feature as waiting and keeps
  // its button hidden.
  waiting_flights_.push_back(feature_id);
  apply_unlock_state();
  // If a flight is under way, its landing takes the next one from the queue.
  if (!flight_) start_next_flight();
}

void MainUIView::start_next_flight() {
  if (waiting_flights_.empty() || !wrapper_) return;
  int id = waiting_flights_.front();
  waiting_flights_.pop_front();
  auto rec = deps_.unlock.unlock_record(id);
  auto image = std::make_shared<GUIImage>("img_unlock_flight");
  image->set_frame(rec->icon);
  image->set_size({100, 100});
  image->set_anchor({0.5, 0.5});
  image->set_position(MainUIConstants::kFlightStart);
  Flight f;
  f.feature_id = id;
  f.target = rec->out_pos;
  f.started_ms = scheduler_->now_ms();
  // The tree shares ownership of the image while the flight keeps a bare pointer, so the image
  // must stay in the tree as long as flight_ is set.
  f.image = static_cast<GUIImage*>(&tree_.root->add_child(std::move(image)));
  flight_ = f;
  engine::Vec2 to = flight_target(f.target).value_or(MainUIConstants::kFlightStart);
  note("feature " + std::to_string(id) + " opened: " + rec->icon + " flies to " + std::to_string(int(to.x)) + "," +
       std::to_string(int(to.y)));
  flight_timer_ = scheduler_->on_update([this](int64_t) { step_flight(); });
}

void MainUIView::step_flight() {
  if (!flight_) return;
  // The target is worked out anew on each step, so the icon follows a button that moves during the
  // flight.
  auto to = flight_target(flight_->target).value_or(MainUIConstants::kFlightStart);
  double t = static_cast<double>(scheduler_->now_ms() - flight_->started_ms) / MainUIConstants::kFlightMs;
  if (t < 1) {
    engine::Vec2 from = MainUIConstants::kFlightStart;
    // Linear motion: after 400 of 800 ms t is 0.5, so a flight from 667,375 to 867,575 stands at
    // 767,475.
    flight_->image->set_position({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    return;
  }
  // Copied out because the reset below destroys the Flight that holds it.
  int id = flight_->feature_id;
  tree_.root->remove_child(*flight_->image);
  // Must come before apply_unlock_state, which would otherwise still see this feature in flight
  // and keep its button hidden.
  flight_.reset();
  // Each flight registers its own update callback; without this cancel the old one would go on
  // stepping the next flight as well.
  scheduler_->cancel(flight_timer_);
  flight_timer_ = 0;
  apply_unlock_state();
  GUIButton* b = feature_button(id);
  note("feature " + std::to_string(id) + " flight landed" + (b ? ": " + b->name() + " shown" : ""));
  start_next_flight();
}

void MainUIView::toggle_fold() {
  folded_ = !folded_;
  bar_->set_visible(!folded_);
  storage_mark_->set_rotation(folded_ ? MainUIConstants::kStorageFoldedAngle
                                      : MainUIConstants::kStorageUnfoldedAngle);
}

void MainUIView::refresh_status() {
  time_label_->set_text(platform::clock_text(deps_.device.local_time()));
  std::optional<double> charge = deps_.device.battery();
  battery_fill_->set_visible(charge.has_value());
  engine::Size s = battery_fill_->size();
  // A charge of 0.5 gives a fill 11 wide. Without a reading the width becomes 0 and the fill is
  // hidden as well.
  battery_fill_->set_size({MainUIConstants::kBatteryFillWidth * charge.value_or(0), s.height});
  platform::NetworkKind net = deps_.device.network();
  // For a network that is neither wifi nor cellular both icons are hidden.
  wifi_->set_visible(net == platform::NetworkKind::wifi);
  gprs_->set_visible(net == platform::NetworkKind::cellular);
}

void MainUIView::on_story_task(const service::StoryTask& task) {
  // Without the widgets, or after closing, the task is dropped and not kept for later.
  if (mini_task_) mini_task_->on_story_task(task);
}

}  // namespace court::mainui
