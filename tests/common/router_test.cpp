// The router's own steps with a small gate: lock before open, texts shown, views kept.
#include "common/window_router.h"

#include <gtest/gtest.h>

#include <map>

#include "base/clock.h"
#include "engine/scene.h"

namespace court::common {
namespace {

class FakeGate : public FeatureGate {
 public:
  std::map<std::string, int, std::less<>> features{{"HeroView", 1}, {"GoneView", 2}};
  std::map<int, bool> open{{1, false}, {2, false}};
  std::optional<int> feature_of_view(std::string_view cls) const override {
    auto it = features.find(cls);
    if (it == features.end()) return std::nullopt;
    return it->second;
  }
  bool is_open(int id) const override { return open.at(id); }
  std::string lock_text(int id) const override { return "locked " + std::to_string(id); }
};

struct RouterTest : ::testing::Test {
  ManualClock clock;
  engine::Scene scene{clock};
  ViewRegistry registry;
  FakeGate gate;
  std::vector<std::string> shown;
  WindowRouter router{registry, gate, &scene, [this](const std::string& t) { shown.push_back(t); }};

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
    if (*c.text) {
      EXPECT_EQ(d.text, c.text);
    }
  }
}

TEST_F(RouterTest, OpenShowsTextsAndOpensViews) {
  EXPECT_EQ(router.open("win_HeroView").kind, RouteKind::locked);
  EXPECT_EQ(router.open("alert_hello").kind, RouteKind::message);
  EXPECT_EQ(router.open("win_NoSuchView").kind, RouteKind::unknown_class);
  EXPECT_EQ(shown, (std::vector<std::string>{"locked 1", "hello"}));
  EXPECT_TRUE(scene.root().children().empty());

  gate.open[1] = true;
  RouteDecision d = router.open("win_HeroView_skill");
  ASSERT_EQ(d.kind, RouteKind::opened);
  ASSERT_NE(d.view, nullptr);
  EXPECT_EQ(d.view->args(), std::vector<std::string>{"skill"});
  EXPECT_EQ(describe(d), "opened HeroView(skill)");
  EXPECT_EQ(router.open_views().size(), 1u);
  EXPECT_EQ(scene.root().children().size(), 1u);

  d.view->close();
  EXPECT_TRUE(router.open_views().empty());
  EXPECT_TRUE(scene.root().children().empty());
}

}  // namespace
}  // namespace court::common
