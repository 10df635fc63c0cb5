// The tutorial over a fixture screen: which step starts, the overlay's panels around
// the target (also on a wide screen), taps through panel_click and on the lock, the
// record accepted, refused and skipped, a hidden target that starts nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shipped_layouts.h"
#include "base/clock.h"
#include "component/auto_screen.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "modules/guide/guide_helper.h"
#include "modules/guide/guide_manager.h"

namespace court::modules::guide {
namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// Drives the tutorial manager over a hand-built main screen and checks which step starts and which
// node takes a tap. SetUp makes the step table and the screen; a test then adjusts the role, calls
// start_manager() and runs frame() before it looks for the view. A tap goes from the scene to the
// overlay, on to the target's handler and into records_, where the service's callback waits until
// answer() calls it. The step rows are built from condition and path texts that must parse, since
// the results are dereferenced at once.
GuideStep step(int id, int next, const char* cond1, const char* cond2, const char* target, const char* prepare) {
  GuideStep s;
  s.id = id;
  s.next = next;
  s.cond1 = *common::parse_condition(cond1);
  s.cond2 = *common::parse_condition(cond2);
  s.screen = "MainUIView";
  s.target = *parse_node_path(target);
  s.prepare = *parse_node_path(prepare);
  return s;
}

// The paths start below MainUIView, so the first "Node" is the root that build_screen() makes.
// They repeat that tree's names level by level, and a node renamed there must be renamed here.
constexpr const char* kGo = "Node/node_task/Node/node_in/btn_go";
constexpr const char* kMain = "Node/node_task/Node/node_in/btn_main";
constexpr const char* kEqm = "Node/node_right_bottom/btn_eqm";

// One call to the recording service, kept with its callback so that the test chooses when the
// reply comes and what it says.
struct Record {
  int step;
  bool skip;
  service::Callback<service::GuideReply> done;
};

class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_.load();
    // A fatal failure inside load() returns from load() alone, so it is tested here to stop SetUp
    // before a layout is used.
    ASSERT_FALSE(HasFatalFailure());
    // Step 14 needs level 1, step 40 level 4 and step 42 level 40, the last two also step 14 done.
    // At level 40 with 14 done both 40 and 42 qualify, which lets the tests see that the earlier
    // row runs first.
    cfg_ = GuideCfg({step(14, 0, "lev_1", "", kGo, kMain), step(40, 0, "lev_4", "guide_14", kGo, kMain),
                     step(42, 0, "lev_40", "guide_14", kEqm, "")});
    build_screen();
  }
  // The manager's callbacks write to records_ and notes_, which are declared after manager_ and so
  // would be destroyed before it. Resetting it here ends it while they still exist.
  void TearDown() override { manager_.reset(); }

  // A main screen of a few controls: the tracker's go box and tab, a corner group's button.
  // A button at `at` that notes its taps in `taps_`.
  std::shared_ptr<engine::GUIButton> noting_button(const char* name, engine::Vec2 at, engine::Size size) {
    auto b = std::make_shared<engine::GUIButton>(name);
    b->set_position(at);
    b->set_size(size);
    // The handler keeps the name as a pointer, so it must outlive the button; the callers pass
    // literals.
    b->set_on_tap([this, name](Node&) { taps_.push_back(name); });
    return b;
  }
  // The tree mirrors the kGo, kMain and kEqm paths. Its nodes are owned through the wrapper handed
  // to scene_, and go_, eqm_, shop_ and screen_root_ are plain pointers into it, valid while the
  // wrapper stays in the scene.
  void build_screen() {
    auto wrapper = std::make_shared<Node>("MainUIView");
    auto root = std::make_shared<Node>("Node");
    auto task = std::make_shared<Node>("node_task");
    auto holder = std::make_shared<Node>("Node");
    auto in = std::make_shared<Node>("node_in");
    auto go = std::make_shared<Node>("btn_go");
    go->set_position({100, 400});
    go->set_size({242, 87});
    go->set_touchable(true);
    go->set_on_tap([this](Node&) { taps_.push_back("btn_go"); });
    auto tab = noting_button("btn_main", {142, 530}, {84, 46});
    go_ = go.get();
    in->add_child(go);
    in->add_child(tab);
    holder->add_child(in);
    task->add_child(holder);
    root->add_child(task);
    auto corner = std::make_shared<Node>("node_right_bottom");
    auto eqm = noting_button("btn_eqm", {1200, 59}, {100, 100});
    eqm_ = eqm.get();
    corner->add_child(eqm);
    root->add_child(corner);
    // Something else on the screen, beneath any overlay.
    auto other = noting_button("btn_shop", {1000, 600}, {100, 100});
    shop_ = other.get();
    root->add_child(other);
    screen_root_ = root.get();
    wrapper->add_child(root);
    scene_.add(std::move(wrapper));
  }

  void start_manager() {
    GuideDeps deps{cfg_, role_, scene_, shipped_.layout("res/ui/guide/guide"),
                   [this](int s, bool skip, service::Callback<service::GuideReply> done) {
                     // The call is stored and left unanswered, so a test can look at the state
                     // between the tap and the reply.
                     records_.push_back({s, skip, std::move(done)});
                   },
                   [this](const std::string& l) { notes_.push_back(l); }};
    manager_ = std::make_unique<GuideManager>(std::move(deps));
  }
  // Moves the clock before the tick, so the scheduled work sees the new time.
  void frame() {
    clock_.advance_ms(16);
    scene_.scheduler().tick();
  }
  // Answers the oldest record: accepted with the role's steps plus its own, or refused.
  void answer(std::optional<service::Reason> refusal = std::nullopt) {
    ASSERT_FALSE(records_.empty());
    // The record is moved out and erased before its callback runs, so a callback that records
    // again may grow records_ without touching the one in use.
    Record r = std::move(records_.front());
    records_.erase(records_.begin());
    if (refusal) return r.done(*refusal);
    // The reply carries the whole list of done steps, not just the new one: with 14 done,
    // accepting step 40 answers {14, 40}.
    std::vector<int> all(role_.guides().begin(), role_.guides().end());
    all.push_back(r.step);
    r.done(service::GuideReply{all});
  }
  static Vec2 centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  GuideView* view() const { return manager_ ? manager_->view() : nullptr; }
  // This is a real tap that runs handlers: on btn_skip it closes the overlay, on a target it makes
  // a record. Use engine::hit_test where the state must stay as it is.
  std::string taken_at(Vec2 p) {
    Node* n = scene_.tap(p);
    return n ? n->name() : "nothing";
  }

  // The clock is declared before the scene because the scene is constructed from it.
  ManualClock clock_{0};
  engine::Scene scene_{clock_};
  court::testing::ShippedLayouts shipped_;
  GuideCfg cfg_;
  common::RoleState role_;
  std::unique_ptr<GuideManager> manager_;
  Node* screen_root_ = nullptr;
  Node* go_ = nullptr;
  Node* eqm_ = nullptr;
  Node* shop_ = nullptr;
  std::vector<std::string> taps_;
  std::vector<Record> records_;
  std::vector<std::string> notes_;
};

TEST_F(GuideTest, TheLayoutsPanelsCoverTheCornerSquareUntilPlaced) {
  const common::Layout& layout = shipped_.layout("res/ui/guide/guide");
  common::LayoutResult tree = layout.create();
  for (const char* name : {"panel_click", "panel_lock"}) {
    SCOPED_TRACE(name);
    Node* p = tree.find_path({name});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->world_box(), (Rect{0, 0, 200, 200}));
    EXPECT_TRUE(p->touchable());
  }
  // Where the lock covers the click, the lock takes the tap.
  EXPECT_EQ(engine::hit_test(*tree.root, {100, 100})->name(), "panel_lock");
  Node* skip = tree.find_path({"btn_skip"});
  EXPECT_EQ(centre(skip->world_box()), (Vec2{75, 60}));
  // The view shows nothing before it has placed the panels over a target.
  GuideView v(layout);
  ASSERT_TRUE(v.open(scene_).ok());
  EXPECT_FALSE(v.root()->visible());
}

TEST_F(GuideTest, AStepPointsAtItsTargetAndOnlyTargetAndSkipTakeTaps) {
  start_manager();
  frame();
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(manager_->running_step(), 14);
  EXPECT_EQ(taps_, std::vector<std::string>{"btn_main"}) << "the prepare path runs as the step starts";
  const Rect target = go_->world_box();
  EXPECT_EQ(view()->panel_click()->world_box(), target);
  const Rect bubble = view()->node_desc()->child_by_name("img_bg")->world_box();
  struct Case {
    const char* where;
    Vec2 point;
    const char* taken_by;
  };
  // The target spans x 100 to 342 and y 400 to 487, with y growing upward. The shop button is
  // higher than the target yet belongs to panel_lock_2, so the right-hand tile runs the full
  // height, and the tiles below and above fill just the target's own column.
  const Case cases[] = {
      {"target", centre(target), "panel_click"},
      {"skip", {75, 60}, "btn_skip"},
      {"left of target", {50, 440}, "panel_lock"},
      {"right of target", {1300, 440}, "panel_lock_2"},
      {"below target", {200, 100}, "panel_lock_3"},
      {"above target", {200, 700}, "panel_lock_4"},
      {"another button", centre(shop_->world_box()), "panel_lock_2"},
      {"the bubble", centre(bubble), "panel_lock_2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // hit_test finds the node without running its handler; a real tap on the first rows would
    // record the step or close the overlay before the rest were checked.
    EXPECT_EQ(engine::hit_test(scene_.root(), c.point)->name(), c.taken_by);
  }
  // Two boxes overlap when their ranges cross on both axes, so one separated axis is enough to
  // pass.
  EXPECT_FALSE(bubble.x < target.x + target.width && target.x < bubble.x + bubble.width &&
               bubble.y < target.y + target.height && target.y < bubble.y + bubble.height)
      << "the bubble stands beside the target";
}

TEST_F(GuideTest, ATapRunsTheTargetAndTheAcceptedRecordMakesTheTokenHold) {
  start_manager();
  frame();
  // Starting the step has already noted btn_main from its prepare path.
  taps_.clear();
  scene_.tap(centre(go_->world_box()));
  EXPECT_EQ(taps_, std::vector<std::string>{"btn_go"});
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].step, 14);
  EXPECT_FALSE(records_[0].skip);
  // While the record is on its way the lock covers everything, the target too.
  EXPECT_EQ(taken_at(centre(go_->world_box())), "panel_lock");
  // The second tap reached neither the target nor the recorder, so a double tap records the step
  // once.
  EXPECT_EQ(taps_.size(), 1u);
  EXPECT_EQ(records_.size(), 1u);
  answer();
  EXPECT_TRUE(role_.guide_done(14));
  EXPECT_EQ(view(), nullptr);
  frame();
  EXPECT_EQ(view(), nullptr) << "step 40 waits for level 4";
  EXPECT_EQ(taken_at(centre(shop_->world_box())), "btn_shop");
  // With 14 recorded, the level was the one condition of step 40 still open; the next frame picks
  // it up without a restart.
  role_.set_level(4);
  frame();
  EXPECT_EQ(manager_->running_step(), 40);
}

TEST_F(GuideTest, ARefusedRecordShowsTheStepAgain) {
  for (service::Reason r : {service::Reason::not_reached, service::Reason::timeout}) {
    SCOPED_TRACE(std::string(service::reason_name(r)));
    // Each round needs a new manager; the role is unchanged by a refusal, so step 14 qualifies
    // again.
    start_manager();
    frame();
    scene_.tap(centre(go_->world_box()));
    answer(r);
    EXPECT_FALSE(role_.guide_done(14));
    // No frame() runs between the refusal and this check, so the step must be shown again from
    // within the callback.
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(manager_->running_step(), 14);
    EXPECT_TRUE(view()->panel_click()->visible());
    EXPECT_EQ(taken_at(centre(go_->world_box())), "panel_click");
    records_.clear();
    manager_.reset();
  }
}

TEST_F(GuideTest, SkipClosesTheOverlayAndRecordsTheRemainingSteps) {
  start_manager();
  frame();
  EXPECT_EQ(taken_at({75, 60}), "btn_skip");
  EXPECT_EQ(view(), nullptr);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].step, 14);
  EXPECT_TRUE(records_[0].skip);
  frame();
  EXPECT_EQ(view(), nullptr) << "nothing starts while the skip is recorded";
  answer();
  EXPECT_TRUE(role_.guide_done(14)) << "a skipped step's token holds";
  // Later tutorials still start.
  role_.set_level(40);
  frame();
  EXPECT_EQ(manager_->running_step(), 40);
}

TEST_F(GuideTest, AHiddenOrCoveredTargetStartsNothingAndLeavesNoLock) {
  go_->set_visible(false);
  start_manager();
  frame();
  EXPECT_EQ(view(), nullptr);
  // The overlay must be gone from the scene as well as from the manager, or its panels would go on
  // taking taps.
  EXPECT_EQ(scene_.root().child_by_name("GuideView"), nullptr);
  EXPECT_EQ(taken_at(centre(shop_->world_box())), "btn_shop");
  // A popup over the target: a tap at its centre would not reach it.
  go_->set_visible(true);
  auto popup = std::make_shared<Node>("Popup");
  popup->set_size({1334, 750});
  popup->set_touchable(true);
  Node& p = scene_.add(std::move(popup));
  frame();
  EXPECT_EQ(view(), nullptr);
  scene_.remove(p);
  frame();
  ASSERT_NE(view(), nullptr);
  // A popup opening now stays under the overlay.
  auto later = std::make_shared<Node>("Later");
  later->set_size({1334, 750});
  later->set_touchable(true);
  scene_.add(std::move(later));
  // The overlay is still the last child right after the add, with no frame in between. The last
  // child is hit first, so the new popup cannot come between the player and the target.
  EXPECT_EQ(scene_.root().children().back()->name(), "GuideView");
  EXPECT_EQ(engine::hit_test(scene_.root(), centre(go_->world_box()))->name(), "panel_click");
  // The target gone while its step waits: the overlay goes, no lock stays.
  go_->set_visible(false);
  frame();
  EXPECT_EQ(view(), nullptr);
}

TEST_F(GuideTest, AStepDoneAnotherWayTakesItsOverlayAlong) {
  start_manager();
  frame();
  ASSERT_NE(view(), nullptr);
  role_.set_guides({14});  // the service's notice, from another client say
  frame();
  // The role is still below level 4, so step 40 does not take over and the shop button is free
  // again.
  EXPECT_EQ(view(), nullptr);
  EXPECT_TRUE(records_.empty()) << "nothing recorded twice";
  EXPECT_EQ(taken_at(centre(shop_->world_box())), "btn_shop");
}

TEST_F(GuideTest, OnAWideScreenTheLockReachesBeyondTheCanvas) {
  scene_.set_screen({2000, 750});
  component::AutoScreen::adapt(*screen_root_, scene_.screen());
  role_.set_guides({14});
  role_.set_level(40);
  start_manager();
  frame();
  ASSERT_EQ(manager_->running_step(), 40);
  // Step 40 points at the go box. Restarting with 40 done as well brings up step 42, whose target
  // sits in the corner group that adapt() moves.
  manager_.reset();
  role_.set_guides({14, 40});
  start_manager();
  frame();
  ASSERT_EQ(manager_->running_step(), 42);
  const Rect target = eqm_->world_box();
  // The button was placed at x 1200, so unmoved its left edge could not lie beyond 1234.
  EXPECT_GT(target.x, 1334 - 100) << "the corner group moved right";
  EXPECT_EQ(view()->panel_click()->world_box(), target);
  const Rect visible = GuideHelper::visible_area(scene_.screen());
  // The 1334-wide canvas is centred in the 2000-wide screen: (2000 - 1334) / 2 = 333 on each side,
  // so the visible x range is -333 to 1667.
  EXPECT_DOUBLE_EQ(visible.x, -333);
  EXPECT_DOUBLE_EQ(visible.width, 2000);
  for (Vec2 p : {Vec2{-300, 10}, Vec2{1660, 740}, Vec2{1660, 10}}) {
    EXPECT_NE(taken_at(p).find("panel_lock"), std::string::npos) << p.x << "," << p.y;
  }
  // This tap comes last because it records the step, after which the lock would cover the target
  // too. The record stays unanswered, so the view is still there for the bubble check below.
  EXPECT_EQ(taken_at(centre(target)), "panel_click");
  EXPECT_EQ(taps_.back(), "btn_eqm");
  const Rect bubble = view()->node_desc()->child_by_name("img_bg")->world_box();
  EXPECT_GE(bubble.x, visible.x);
  EXPECT_LE(bubble.x + bubble.width, visible.x + visible.width);
}

// The tiles and the visible part of the target must add up to the visible area, 2000 * 750 =
// 1500000. For the target inside, 242 * 87 = 21054 leaves 1478946 to the tiles.
TEST(GuideTiles, TileTheVisibleAreaAroundTheTarget) {
  struct Case {
    const char* name;
    Rect target;
  };
  const Rect v{-333, 0, 2000, 750};
  const Case cases[] = {
      {"inside", {100, 400, 242, 87}},
      {"at the left edge", {-333, 0, 100, 100}},
      {"past the right edge", {1600, 700, 200, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tiles = GuideHelper::lock_tiles(v, c.target);
    double area = 0;
    for (const Rect& t : tiles) {
      // A target on an edge leaves empty tiles, which is allowed; a negative size is not, since it
      // could cancel out in the sum.
      EXPECT_GE(t.width, 0);
      EXPECT_GE(t.height, 0);
      area += t.width * t.height;
    }
    // The target is clipped to the visible area first. Past the right edge, x 1600 to 1667 and y
    // 700 to 750 remain, so it counts 67 * 50 = 3350 and not 200 * 100.
    const double x0 = std::max(c.target.x, v.x), x1 = std::min(c.target.x + c.target.width, v.x + v.width);
    const double y0 = std::max(c.target.y, v.y), y1 = std::min(c.target.y + c.target.height, v.y + v.height);
    EXPECT_DOUBLE_EQ(area + (x1 - x0) * (y1 - y0), v.width * v.height);
  }
}

}  // namespace
}  // namespace court::modules::guide
