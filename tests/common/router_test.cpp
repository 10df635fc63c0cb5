// The router's own steps with a small gate: lock before open, texts shown, views kept.
#include "common/window_router.h"

#include <gtest/gtest.h>

#include <map>

#include "base/clock.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace court::common {
namespace {

// A gate small enough to steer by hand: a class leads to a feature id, the id to an open flag. A
// class without an entry, such as ShopView, belongs to no feature and so cannot be locked.
class FakeGate : public FeatureGate {
 public:
  // The transparent comparator lets find() take a string_view without building a string first.
  std::map<std::string, int, std::less<>> features{{"HeroView", 1}, {"GoneView", 2}};
  std::map<int, bool> open{{1, false}, {2, false}};
  std::optional<int> feature_of_view(std::string_view cls) const override {
    auto it = features.find(cls);
    if (it == features.end()) return std::nullopt;
    return it->second;
  }
  // at() throws for an id missing from the map, so each id in features needs an entry here.
  bool is_open(int id) const override { return open.at(id); }
  std::string lock_text(int id) const override { return "locked " + std::to_string(id); }
};

// Order matters: the scene is built from the clock, and the router is given the registry, the
// gate, the scene and a callback that writes to shown. Declared last, the router is built after
// them and destroyed before them.
struct RouterTest : ::testing::Test {
  ManualClock clock;
  engine::Scene scene{clock};
  ViewRegistry registry;
  FakeGate gate;
  std::vector<std::string> shown;
  WindowRouter router{registry, gate, &scene, [this](const std::string& t) { shown.push_back(t); }};

  // GoneView is left out although the gate knows it, so that the Decisions test can tell a lock
  // from an unknown class.
  void SetUp() override {
    registry.add_placeholder("HeroView");
    registry.add_placeholder("ShopView");
    registry.add_placeholder(std::string(kFashionContestsFinalView));
  }
};

TEST_F(RouterTest, Decisions) {
  struct Case {
    const char* id;
    RouteKind kind;
    const char* view_class;
    std::vector<std::string> args;
    const char* text;
  };
  // After "win_" comes the class, then its arguments split at underscores: win_ShopView_9_2 gives
  // 9 and 2. After "alert_" the rest is kept whole, so a_b stays one text. A locked route carries
  // no arguments, even when the id had one.
  const Case cases[] = {
      {"", RouteKind::nothing, "", {}, ""},
      {"alert_a_b", RouteKind::message, "", {}, "a_b"},
      {"win_HeroView_skill", RouteKind::locked, "HeroView", {}, "locked 1"},
      {"win_ShopView_9_2", RouteKind::opened, "ShopView", {"9", "2"}, ""},
      {"ShopView", RouteKind::opened, "ShopView", {}, ""},
      {"fashionContests", RouteKind::opened, "FashionContestsFinalView", {}, ""},
      // Lock first: a locked feature says why even when its class is not registered.
      {"win_GoneView", RouteKind::locked, "GoneView", {}, "locked 2"},
      {"win_NoSuchView_1", RouteKind::unknown_class, "NoSuchView", {}, ""},
      {"win_", RouteKind::malformed, "", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    RouteDecision d = router.decide(c.id);
    EXPECT_EQ(d.kind, c.kind) << describe(d);
    EXPECT_EQ(d.view_class, c.view_class);
    EXPECT_EQ(d.args, c.args);
    // Only rows that name a text check it, so the text of the other decisions is left open.
    if (*c.text) {
      EXPECT_EQ(d.text, c.text);
    }
  }
}

TEST_F(RouterTest, OpenShowsTextsAndOpensViews) {
  EXPECT_EQ(router.open("win_HeroView").kind, RouteKind::locked);
  EXPECT_EQ(router.open("alert_hello").kind, RouteKind::message);
  EXPECT_EQ(router.open("win_NoSuchView").kind, RouteKind::unknown_class);
  // Three routes but two texts: an unknown class shows the player nothing and is known only from
  // the returned kind.
  EXPECT_EQ(shown, (std::vector<std::string>{"locked 1", "hello"}));
  EXPECT_TRUE(scene.root().children().empty());

  // The gate is asked on each open, so the same router lets HeroView through as soon as its
  // feature opens.
  gate.open[1] = true;
  RouteDecision d = router.open("win_HeroView_skill");
  ASSERT_EQ(d.kind, RouteKind::opened);
  ASSERT_NE(d.view, nullptr);
  EXPECT_EQ(d.view->args(), std::vector<std::string>{"skill"});
  EXPECT_EQ(describe(d), "opened HeroView(skill)");
  EXPECT_EQ(router.open_views().size(), 1u);
  EXPECT_EQ(scene.root().children().size(), 1u);

  // Closing the view itself must clear both records, the router's list and the scene's tree.
  d.view->close();
  EXPECT_TRUE(router.open_views().empty());
  EXPECT_TRUE(scene.root().children().empty());
}

TEST_F(RouterTest, AnOpenedPlaceholderNamesItsClassTakesTheScreenAndClosesByItsButton) {
  auto beneath = std::make_shared<engine::GUIButton>("btn_beneath");
  // As large as the canvas, so that a tap slipping past the placeholder would land here and be
  // counted.
  beneath->set_size(engine::kCanvasSize);
  beneath->set_position({667, 375});
  int beneath_taps = 0;
  beneath->set_on_tap([&](engine::Node&) { ++beneath_taps; });
  scene.add(beneath);

  RouteDecision d = router.open("win_ShopView_5_1");
  ASSERT_EQ(d.kind, RouteKind::opened);
  ASSERT_EQ(router.open_views().size(), 1u);
  // The paths a run script taps: ShopView/panel/...
  engine::Node* root = scene.root().child_by_name("ShopView");
  ASSERT_NE(root, nullptr);
  engine::Node* panel = root->child_by_name("panel");
  ASSERT_NE(panel, nullptr);
  auto* caption = panel->child_by_name("txt_class") ? panel->child_by_name("txt_class")->as<engine::GUIText>() : nullptr;
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "ShopView (5, 1)");
  EXPECT_NE(root->child_by_name("img_bg"), nullptr);

  // Taps beside the panel, or beyond the canvas on a wider screen, reach nothing beneath.
  for (engine::Vec2 p : {engine::Vec2{100, 100}, engine::Vec2{667, 375}, engine::Vec2{-100, 375}}) {
    // The view's root takes the tap, not the panel or the button beneath; the point at x = -100
    // lies left of the canvas and is caught as well.
    EXPECT_EQ(scene.tap(p), root) << p.x << "," << p.y;
  }
  EXPECT_EQ(beneath_taps, 0);

  engine::Node* close = panel->child_by_name("btn_close");
  ASSERT_NE(close, nullptr);
  // The tap closes the view, so the checks that follow look it up afresh instead of reading
  // through root or panel.
  ASSERT_EQ(scene.tap_node(*close), close);
  EXPECT_TRUE(router.open_views().empty());
  EXPECT_EQ(scene.root().child_by_name("ShopView"), nullptr);
  // The same point went to the placeholder's root before; now it reaches the button and the count
  // rises from 0 to 1.
  EXPECT_EQ(scene.tap({100, 100}), beneath.get()) << "the screen beneath takes taps again";
  EXPECT_EQ(beneath_taps, 1);
}

}  // namespace
}  // namespace court::common
