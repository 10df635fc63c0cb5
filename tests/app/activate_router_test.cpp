// The window router over the shipped tables and the known view classes.
#include <gtest/gtest.h>

#include "app/features.h"
#include "base/clock.h"
#include "common/data_manager.h"
#include "common/window_router.h"
#include "engine/scene.h"
#include "modules/activate/activate_cfg.h"
#include "modules/activate/activate_manager.h"

namespace court::modules::activate {
namespace {

// Checks how window ids become route decisions, using the shipped tables and the known view names.
// SetUp goes in order of need: the configuration is loaded, the manager is built on it and the
// role, the registry is filled, and the router joins them with the scene. Tests then change the
// shared role's level and guides and expect the next decision to follow. decide is checked for its
// answer alone, while open is also checked for the view it adds to the scene and the message it
// sends to shown. The router is declared last and so is destroyed before the objects it was given.
struct Router : ::testing::Test {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  ActivateCfg cfg;
  common::RoleState role;
  std::unique_ptr<ActivateManager> manager;
  common::ViewRegistry registry;
  ManualClock clock;
  engine::Scene scene{clock};
  std::vector<std::string> shown;
  std::unique_ptr<common::WindowRouter> router;

  void SetUp() override {
    auto c = ActivateCfg::load(data);
    ASSERT_TRUE(c.ok()) << c.error().format();
    cfg = std::move(*c);
    manager = std::make_unique<ActivateManager>(cfg, role);
    // Every class the client knows: the features' own and the classes to come.
    ASSERT_TRUE(app::register_known_view_names(registry, COURT_SOURCE_DIR).ok());
    router = std::make_unique<common::WindowRouter>(registry, *manager, &scene,
                                                    [this](const std::string& t) { shown.push_back(t); });
  }
};

TEST_F(Router, Decisions) {
  using K = common::RouteKind;
  struct Case {
    const char* id;
    int level;
    std::vector<int> guides;
    K kind;
    const char* view_class;
    std::vector<std::string> args;
    const char* text;
  };
  // Underscores after the class name separate arguments: win_ShopView_9_2_91006 gives ShopView
  // with 9, 2 and 91006. After alert_ the rest stays whole, so alert_a_b_c shows a_b_c. A locked
  // row still names its class but carries no arguments, as win_HeroView_skill at level 1 shows;
  // with guide 40 the same id opens at that level. Levels 74 and 75 test both sides of one limit.
  const Case cases[] = {
      {"win_HeroView_skill", 1, {}, K::locked, "HeroView", {}, "到达4级可开启暗卫"},
      {"win_HeroView_skill", 1, {40}, K::opened, "HeroView", {"skill"}, ""},
      {"win_FashionView_powered", 1, {}, K::locked, "FashionView", {}, "到达2级可开启时装"},
      {"win_FashionView_powered", 2, {}, K::opened, "FashionView", {"powered"}, ""},
      {"win_ShopView_9_2_91006", 1, {}, K::opened, "ShopView", {"9", "2", "91006"}, ""},
      {"win_DungeonChapterView_1", 1, {}, K::opened, "DungeonChapterView", {"1"}, ""},
      {"ActivityLimitView", 1, {}, K::opened, "ActivityLimitView", {}, ""},
      {"alert_快去挑战师徒副本吧", 1, {}, K::message, "", {}, "快去挑战师徒副本吧"},
      {"alert_a_b_c", 1, {}, K::message, "", {}, "a_b_c"},
      {"", 1, {}, K::nothing, "", {}, ""},
      {"fashionContests", 1, {}, K::opened, "FashionContestsFinalView", {}, ""},
      {"win_GuildWarScene", 1, {}, K::opened, "GuildWarScene", {}, ""},
      {"win_RecallDungeonChapterView", 74, {}, K::locked, "RecallDungeonChapterView", {}, "到达75级可开启梦境副本"},
      {"win_RecallDungeonLoveChapterView", 74, {}, K::locked, "RecallDungeonLoveChapterView", {}, "到达75级可开启梦境副本"},
      {"win_RecallDungeonSceneView", 74, {}, K::locked, "RecallDungeonSceneView", {}, "到达75级可开启梦境副本"},
      {"win_RecallDungeonLoveChapterView", 75, {}, K::opened, "RecallDungeonLoveChapterView", {}, ""},
      {"win_ShakeTreeMainView", 67, {}, K::locked, "ShakeTreeMainView", {}, "到达68级开放摇钱树"},
      {"win_ActivateOperateLuckyDayView", 1, {}, K::opened, "ActivateOperateLuckyDayView", {}, ""},
      {"win_NoSuchView", 1, {}, K::unknown_class, "NoSuchView", {}, ""},
  };
  for (const auto& c : cases) {
    // The rows share the same assertion lines, so this trace tells which id and level failed.
    SCOPED_TRACE(std::string(c.id) + " at level " + std::to_string(c.level));
    // Level and guides are both set for each row, so guide 40 of the second row does not carry
    // over into the third.
    role.set_level(c.level);
    role.set_guides({c.guides.begin(), c.guides.end()});
    auto d = router->decide(c.id);
    EXPECT_EQ(d.kind, c.kind) << common::describe(d);
    EXPECT_EQ(d.view_class, c.view_class);
    EXPECT_EQ(d.args, c.args);
    // An empty text in a row means the decision's text is not compared, not that it must be empty.
    if (*c.text) {
      EXPECT_EQ(d.text, c.text);
    }
  }
}

TEST_F(Router, OpenedPlaceholderRecordsClassAndArguments) {
  role.set_level(2);
  auto d = router->open("win_FashionView_powered");
  ASSERT_EQ(d.kind, common::RouteKind::opened);
  // The cast gives null if the router made some other kind of view, so it is asserted before use.
  auto* p = dynamic_cast<common::PlaceholderView*>(d.view);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->class_name(), "FashionView");
  EXPECT_EQ(p->args(), std::vector<std::string>{"powered"});
  EXPECT_EQ(scene.root().children().size(), 1u);

  // Back at level 1 the hero window is locked. Comparing the whole list also proves that the
  // successful open above sent no message.
  role.set_level(1);
  EXPECT_EQ(router->open("win_HeroView").kind, common::RouteKind::locked);
  EXPECT_EQ(shown, std::vector<std::string>{"到达4级可开启暗卫"});
}

// Needs neither role nor router, so it loads the tables itself instead of using the fixture. A
// table row naming a class the registry lacks fails here with that class's name.
TEST(KnownViewClasses, CoverEveryActivateWinClass) {
  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  auto cfg = ActivateCfg::load(data);
  ASSERT_TRUE(cfg.ok());
  common::ViewRegistry reg;
  ASSERT_TRUE(app::register_known_view_names(reg, COURT_SOURCE_DIR).ok());
  for (const auto& w : cfg->wins()) {
    // Rows without a window class have nothing to look up and are passed over.
    if (!w.win.empty()) {
      EXPECT_TRUE(reg.has(w.win)) << w.win;
    }
  }
  // The screens' own classes (MainUIView, ...) are registered by the screens.
  for (const char* cls : {"ActivateOperateLuckyDayView", "FashionContestsFinalView", "CosmeticView", "BagView", "FightCompeteView"}) {
    EXPECT_TRUE(reg.has(cls)) << cls;
  }
  // Guards the checks above: a registry that answered yes to any name would pass them all.
  EXPECT_FALSE(reg.has("GUIScrollView"));
}

}  // namespace
}  // namespace court::modules::activate
