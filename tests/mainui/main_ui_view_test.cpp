// The main screen: the level-1 button matrix, every button and slot as its table
// says, unlock flights to slots and points, corner groups on a wide screen, the fold
// toggle, the status strip.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "base/clock.h"
#include "common/data_manager.h"
#include "common/layout.h"
#include "app/shipped_layouts.h"
#include "engine/scene.h"
#include "mainui/main_ui_view.h"
#include "common/view_classes.h"

namespace court::mainui {
namespace {

using engine::Node;

// Runs the real MainUIView on the shipped layout and tables, with time, role and device under the
// test's control. Changes go in through role_, device_, clock_ and taps on nodes; results come out
// as node state, the view's current flight, the router's open views and the texts gathered in
// notes_ and messages_. SetUp prepares everything except the view, so a test can first set the
// screen size, clock or network and then call open(). After that nothing timed moves until run_for
// advances the clock and ticks the scheduler.
class MainUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped_.load();
    // A failed ASSERT inside load() leaves only load(), so SetUp has to ask for the failure itself
    // before using the layouts.
    ASSERT_FALSE(HasFatalFailure());
    // Points at a layout owned by shipped_, which therefore has to stay alive as long as the view
    // uses it.
    layout_ = &shipped_.layout("res/ui/mainui/mainui");
    data_ = std::make_unique<common::DataManager>(std::string(COURT_SOURCE_DIR) + "/src/data", Region::zh_cn);
    auto cfg = modules::activate::ActivateCfg::load(*data_);
    ASSERT_TRUE(cfg.ok()) << cfg.error().format();
    cfg_ = std::move(cfg).value();
    auto main_data = MainUIData::load(*data_);
    ASSERT_TRUE(main_data.ok()) << main_data.error().format();
    main_data_ = std::move(main_data).value();
    // Built only after cfg_ has been filled. The tests later change role_ and expect the unlocks
    // to follow from it.
    unlock_ = std::make_unique<modules::activate::ActivateManager>(cfg_, role_);
    ASSERT_TRUE(common::register_view_classes(COURT_SOURCE_DIR, registry_).ok());
    // Covers every view the button table names, because one test taps each button in turn and
    // checks which view was asked for.
    for (const MainButtonRow& b : main_data_.buttons) registry_.add_placeholder(b.view);
    router_ = std::make_unique<common::WindowRouter>(registry_, *unlock_, &scene_,
                                                     [this](const std::string& m) { messages_.push_back(m); });
  }
  // Members are destroyed in reverse order of declaration, so notes_ would go before view_,
  // although the view holds a callback that appends to it. Dropping the view here ends that use
  // while all the members still exist.
  void TearDown() override { view_.reset(); }

  // Builds the view from the state the fixture has at this moment. Whatever must be in place at
  // opening, such as a wide screen, has to be set before the call.
  void open() {
    view_ = std::make_unique<MainUIView>(
        MainUIDeps{*layout_, main_data_, *unlock_, *router_, device_,
                   [this](const std::string& l) { notes_.push_back(l); }});
    auto st = view_->open(scene_);
    ASSERT_TRUE(st.ok()) << st.error().format();
  }
  // Advances in whole 16 ms steps, so a time that is no multiple of 16 is rounded up: 400 is
  // exactly 25 steps, while 500 takes 32 steps and lasts 512 ms.
  void run_for(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 16) {
      clock_.advance_ms(16);
      scene_.scheduler().tick();
    }
  }
  // Uses EXPECT because an ASSERT cannot leave a function that returns a value. A missing node is
  // reported here, but the caller still receives null.
  Node* at(std::initializer_list<std::string_view> path) {
    Node* n = view_->layout().find_path(path);
    EXPECT_NE(n, nullptr);
    return n;
  }
  // Lookup for the paths held in table rows. Unlike at(), it reports nothing when the node is
  // missing, so callers check for null themselves.
  Node* button(const std::vector<std::string>& path) {
    return common::LayoutExtend::find_path(*view_->layout().root, path);
  }
  // Taken from the world box, so any shift of a parent group is included, as on a wide screen.
  static engine::Vec2 centre(const Node& n) {
    engine::Rect r = n.world_box();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Searches every note since the view was built, not just the latest, and accepts a match
  // anywhere in the text.
  bool noted(std::string_view text) const {
    for (const auto& n : notes_) {
      if (n.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Starts on a whole number of 86400-second days, that is at midnight UTC. The clock is declared
  // before the scene and the device, which are both constructed from it.
  ManualClock clock_{0, 86400 * 20000};
  engine::Scene scene_{clock_};
  court::testing::ShippedLayouts shipped_;
  const common::Layout* layout_ = nullptr;
  std::unique_ptr<common::DataManager> data_;
  modules::activate::ActivateCfg cfg_;
  MainUIData main_data_;
  common::RoleState role_;
  std::unique_ptr<modules::activate::ActivateManager> unlock_;
  common::ViewRegistry registry_;
  std::unique_ptr<common::WindowRouter> router_;
  platform::StandInDeviceStatus device_{clock_};
  std::unique_ptr<MainUIView> view_;
  std::vector<std::string> messages_;
  std::vector<std::string> notes_;
};

// Compares both ways: a button hidden without being in the set fails just like a listed one that
// shows. btn_child and btn_marriage are hidden in the layout itself; the other four are hidden
// because their features are still locked at level 1.
TEST_F(MainUITest, LevelOneWithoutTutorialHidesTheFourGatedButtonsAndThePairOnly) {
  open();
  const std::set<std::string> hidden = {"btn_fashion", "btn_hero", "btn_eqm", "btn_battle", "btn_child",
                                        "btn_marriage"};
  for (const MainButtonRow& b : main_data_.buttons) {
    Node* n = button(b.button);
    ASSERT_NE(n, nullptr) << b.button.back();
    EXPECT_EQ(n->visible(), !hidden.count(b.button.back())) << b.button.back();
  }
  EXPECT_TRUE(at({"node_right_bottom", "btn_storage"})->visible());
  EXPECT_TRUE(at({"node_right_bottom", "btn_storage"})->touchable());
}

TEST_F(MainUITest, LevelTwoFliesTheFashionIconToItsButtonAndThenShowsIt) {
  open();
  Node* fashion = at({"node_right_bottom", "node_btn_bottom", "btn_fashion"});
  role_.set_level(2);
  // No tick has run since the level changed, so the flight must start within set_level itself.
  ASSERT_TRUE(view_->flight().has_value());
  EXPECT_EQ(view_->flight()->feature_id, 10001);
  EXPECT_EQ(view_->flight()->image->frame(), "i18n_anniu1_shizhuang");
  EXPECT_FALSE(fashion->visible()) << "the button waits for the flight";
  auto target = view_->flight_target(view_->flight()->target);
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, (engine::Vec2{584, 59}));
  // The button is still hidden at this point, yet its box already gives the place where the flight
  // has to end.
  EXPECT_EQ(*target, centre(*fashion));
  // 25 steps bring the icon part of the way. Its x must lie strictly between the target 584 and
  // 667, which is half the 1334 canvas width.
  run_for(400);
  ASSERT_TRUE(view_->flight().has_value());
  engine::Vec2 mid = view_->flight()->image->position();
  EXPECT_GT(mid.x, 584);
  EXPECT_LT(mid.x, 667);
  EXPECT_FALSE(fashion->visible());
  // Adds 512 ms, so 912 ms have passed since the flight began, and by then it must have ended.
  run_for(500);
  EXPECT_FALSE(view_->flight().has_value());
  // The flying image is a child of the root under this name and has to be removed at the end, not
  // merely left standing on the button.
  EXPECT_EQ(view_->layout().root->child_by_name("img_unlock_flight"), nullptr);
  EXPECT_TRUE(fashion->visible());
  // A tap now opens the fashion view through the router.
  ASSERT_EQ(scene_.tap_node(*fashion), fashion);
  EXPECT_TRUE(noted("tap btn_fashion: opened FashionView()"));
}

// Flights form a queue. The second feature opens 208 ms into the first flight, which must keep its
// place; after 704 ms more the first is done and the second is already in the air. The hero button
// stays hidden until its own flight ends.
TEST_F(MainUITest, AFeatureOpenedDuringAFlightWaitsItsTurnAndItsButtonWaitsWithIt) {
  open();
  Node* fashion = at({"node_right_bottom", "node_btn_bottom", "btn_fashion"});
  Node* hero = at({"node_right_bottom", "node_btn_bottom", "btn_hero"});
  role_.set_level(2);
  run_for(200);
  role_.complete_guide(40);  // heroes open while the fashion icon is on its way
  ASSERT_TRUE(view_->flight().has_value());
  EXPECT_EQ(view_->flight()->feature_id, 10001);
  EXPECT_FALSE(hero->visible());
  run_for(700);
  EXPECT_TRUE(fashion->visible());
  ASSERT_TRUE(view_->flight().has_value());
  EXPECT_EQ(view_->flight()->feature_id, 10002);
  EXPECT_EQ(view_->flight()->image->frame(), "i18n_anniu1_anwei");
  EXPECT_FALSE(hero->visible());
  run_for(900);
  EXPECT_FALSE(view_->flight().has_value());
  EXPECT_TRUE(hero->visible());
}

TEST_F(MainUITest, SlotsPointsAndTheMoneyTreeAsTheyFly) {
  open();
  Node* hero = at({"node_right_bottom", "node_btn_bottom", "btn_hero"});
  role_.set_level(68);  // many features open at once: they fly one after another
  // The bound of 200 rounds, each 112 ms long after rounding, keeps a queue that never empties
  // from hanging the test. The check after the loop then reports it.
  for (int i = 0; i < 200 && view_->flight(); ++i) run_for(100);
  EXPECT_FALSE(view_->flight().has_value());
  // Hero skills fly to the hero button, which stays hidden (its own feature is locked).
  EXPECT_TRUE(noted("feature 10006 opened: i18n_activate_hero_skill flies to 384,59"));
  EXPECT_FALSE(hero->visible());
  EXPECT_TRUE(noted("feature 10003 opened: i18n_activate_official flies to 1030,335"));
  // This feature opens without an icon in the air. The next check looks for "feature 10089
  // flight", a wording that the expected note "opened: no flight" does not contain.
  EXPECT_TRUE(noted("feature 10089 opened: no flight"));
  EXPECT_FALSE(noted("feature 10089 flight"));
}

// Needs no open view: it compares the unlock rules with the registered frames directly. Rules
// without an icon are passed over.
TEST_F(MainUITest, EveryAnnouncementIconIsAKnownFrame) {
  for (const auto& rule : cfg_.rules()) {
    if (!rule.icon) continue;
    EXPECT_TRUE(shipped_.frames.contains(rule.icon->name)) << rule.id << " " << rule.icon->name;
  }
}

TEST_F(MainUITest, FlightTargets) {
  open();
  // Parses the position text and asks the view for the point. Every text given here must parse,
  // even those that lead to no target; a parse failure is reported and gives an empty result.
  auto target = [&](std::string_view out_pos) {
    auto p = modules::activate::parse_out_pos(out_pos);
    EXPECT_TRUE(p.ok()) << out_pos;
    return p.ok() ? view_->flight_target(*p) : std::nullopt;
  };
  // Every slot of mainui_slot ends on the centre of its button.
  ASSERT_FALSE(main_data_.slots.empty());
  for (const MainSlotRow& s : main_data_.slots) {
    Node* b = button(s.button);
    ASSERT_NE(b, nullptr) << s.slot;
    EXPECT_EQ(target(std::to_string(s.slot)), centre(*b)) << s.slot;
  }
  // Only the first two numbers make the point. The ones after them, "0,50" here and "5" in the
  // next line, leave the target unchanged.
  EXPECT_EQ(target("1030,335,0,50"), (engine::Vec2{1030, 335}));
  EXPECT_EQ(target("450,665,5"), (engine::Vec2{450, 665}));
  // Empty text is a valid position that has no target, which is different from text that does not
  // parse.
  EXPECT_FALSE(target("").has_value());
  // Makes sure the table really has no button for slot 3, or the next check would be testing
  // something else.
  ASSERT_EQ(main_data_.slot_button(3), nullptr);
  EXPECT_FALSE(target("3").has_value()) << "a slot without a button";
}

TEST_F(MainUITest, OnAWideScreenASlotFlightEndsWhereTheMovedButtonStands) {
  // Set before open(), so the view is laid out for this width from the start.
  scene_.set_screen({1624, 750});
  open();
  Node* battle = at({"node_right_bottom", "node_btn_bottom", "btn_battle"});
  auto slot = modules::activate::parse_out_pos("1");
  ASSERT_TRUE(slot.ok());
  auto target = view_->flight_target(*slot);
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, centre(*battle));
  // The button is built at x = 1184 and its group moves by half the extra width: (1624 - 1334) / 2
  // = 145, which gives 1329.
  EXPECT_DOUBLE_EQ(target->x, 1184 + (1624 - 1334) / 2.0);
  // A point target is a canvas point and does not move.
  auto point = modules::activate::parse_out_pos("690,320,0,10");
  ASSERT_TRUE(point.ok());
  EXPECT_EQ(view_->flight_target(*point), (engine::Vec2{690, 320}));
}

// Each tap must leave a note, and the newest one is compared, so the check does not depend on
// whether the feature is open or locked.
TEST_F(MainUITest, EveryButtonAsksTheRouterForTheViewItsTableNames) {
  open();
  ASSERT_FALSE(main_data_.buttons.empty());
  for (const MainButtonRow& b : main_data_.buttons) {
    const std::string& name = b.button.back();
    Node* n = button(b.button);
    ASSERT_NE(n, nullptr) << name;
    // Hidden buttons of locked features are tapped here too: what counts is the view asked for.
    n->tap();
    ASSERT_FALSE(notes_.empty());
    const std::string& got = notes_.back();
    EXPECT_TRUE(got.starts_with("tap " + name + ": ")) << got;
    // Accepts the wording of an opened view or of a locked one. The characters around the name
    // keep a longer name from matching: " BagView(" is not found in " OldBagView(".
    EXPECT_TRUE(got.find(" " + b.view + "(") != std::string::npos || got.find("locked " + b.view + " ") != std::string::npos)
        << name << ": " << got;
  }
}

TEST_F(MainUITest, TwoTapsOnTheFoldToggleGiveBackTheBuiltState) {
  open();
  Node* storage = at({"node_right_bottom", "btn_storage"});
  Node* bar = at({"node_right_bottom", "node_btn_bottom"});
  Node* mark = at({"node_right_bottom", "btn_storage", "img_storage"});
  EXPECT_DOUBLE_EQ(mark->rotation(), -45);
  // tap_node returns the node that took the tap. Comparing it with storage shows that the toggle
  // received it and not the mark drawn inside it.
  ASSERT_EQ(scene_.tap_node(*storage), storage);
  EXPECT_TRUE(view_->folded());
  EXPECT_FALSE(bar->visible());
  EXPECT_DOUBLE_EQ(mark->rotation(), 0);
  // The shop stands in node_btn_right, outside the folded bar, so folding must leave it on the
  // screen.
  EXPECT_TRUE(at({"node_right_bottom", "node_btn_right", "btn_shop"})->visible_in_tree());
  ASSERT_EQ(scene_.tap_node(*storage), storage);
  EXPECT_FALSE(view_->folded());
  EXPECT_TRUE(bar->visible());
  EXPECT_DOUBLE_EQ(mark->rotation(), -45);
}

// At level 1 the courtyard button shows although its feature is locked, so a tap must produce
// exactly one message and no view. The shop is then tapped as the contrast: it opens, and it is
// the only view in the list.
TEST_F(MainUITest, ALockedButtonThatShowsTellsItsLockTextAndOpensNothing) {
  open();
  Node* courtyard = at({"node_right_top", "btn_courtyard"});
  ASSERT_TRUE(courtyard->visible());
  ASSERT_EQ(scene_.tap_node(*courtyard), courtyard);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "到达33级可开启庭院");
  EXPECT_TRUE(router_->open_views().empty());
  Node* shop = at({"node_right_bottom", "node_btn_right", "btn_shop"});
  ASSERT_EQ(scene_.tap_node(*shop), shop);
  ASSERT_EQ(router_->open_views().size(), 1u);
  EXPECT_EQ(router_->open_views()[0]->class_name(), "ShopView");
}

TEST_F(MainUITest, NetworkIconsShowOneAtATime) {
  // Set before open(), so the first pair of checks covers the state read at opening, before any
  // time has passed.
  device_.set_network(platform::NetworkKind::wifi);
  open();
  Node* wifi = at({"node_right_top", "node_state", "wifi_status_img"});
  Node* gprs = at({"node_right_top", "node_state", "gprs_status_img"});
  EXPECT_TRUE(wifi->visible());
  EXPECT_FALSE(gprs->visible());
  device_.set_network(platform::NetworkKind::cellular);
  // The view is not told of the change. It has to pick it up from the device during these 1008 ms
  // of ticks.
  run_for(1000);
  EXPECT_FALSE(wifi->visible());
  EXPECT_TRUE(gprs->visible());
  device_.set_network(platform::NetworkKind::none);
  run_for(1000);
  EXPECT_FALSE(wifi->visible() || gprs->visible());
}

TEST_F(MainUITest, BatteryFillKeepsItsLeftEnd) {
  open();
  Node* fill = at({"node_right_top", "node_state", "battery_prog_img"});
  // Measured while the fill has its full width of 22, as the reference for the shorter fills
  // below.
  double left = fill->world_box().x;
  EXPECT_DOUBLE_EQ(fill->size().width, 22);
  for (double charge : {0.5, 0.0, 1.0}) {
    device_.set_battery(charge);
    // Called directly, so the new charge is applied without moving the clock.
    view_->refresh_status();
    // The width follows the charge: 0.5 gives 11, 0 gives 0 and 1 brings back 22. The last value
    // also shows that the width is worked out from the full size and not from the previous fill.
    EXPECT_DOUBLE_EQ(fill->size().width, 22 * charge) << charge;
    EXPECT_DOUBLE_EQ(fill->size().height, 6);
    if (charge > 0) {
      EXPECT_DOUBLE_EQ(fill->world_box().x, left) << charge;
    }
  }
  EXPECT_EQ(at({"node_right_top", "node_state", "Image_5"})->size(), (engine::Size{33, 14}));
}

TEST_F(MainUITest, TheClockTurnsFrom2359To0000) {
  // One minute before a whole number of days. The 60000 ms below are exactly 3750 steps, so the
  // clock stops on midnight itself and not a moment past it.
  clock_.set_unix_seconds(86400 * 20001 - 60);
  open();
  auto* label = at({"node_right_top", "node_state", "time_label"})->as<engine::GUIText>();
  EXPECT_EQ(label->text(), "23:59");
  run_for(60000);
  EXPECT_EQ(label->text(), "00:00");
}

}  // namespace
}  // namespace court::mainui
