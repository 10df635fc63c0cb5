// The experience-source guide over the shipped table: rows in id order, the
// recommended one marked, a row above the role's level grey with its go inert, and go
// opening its window through the router.
#include "modules/activity/exp_get_view.h"

#include <gtest/gtest.h>

#include "app/test_words.h"
#include "base/clock.h"
#include "common/data_manager.h"
#include "common/layout.h"
#include "common/layout_frames.h"
#include "common/role_state.h"
#include "common/window_router.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "modules/activity/feature.h"

namespace court::modules::activity {
namespace {

using app::testing::NoGate;

// Opens the experience-source guide through the real router and layouts in a scene without a
// display, then reads and taps its nodes by path. SetUp registers the feature and its views and
// hands the context the role state and the router, all of which must be in place before a test
// opens the window. The role's level is set first by the test, and texts gathers whatever the
// router reports to the player. Members are built in the order they are declared, so the layouts,
// context and router must stay below the objects they refer to.
class ExpGetViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frames.ok());
    register_feature(registry);
    // Has to follow register_feature, since it turns what the registry holds into views the router
    // can open.
    common::register_views(registry, context, views);
    // These stand in for windows that go buttons lead to. With BiographyChapterView registered,
    // its absence after a tap shows that the row was inert and not that the view was unknown.
    for (const char* cls : {"DungeonChapterView", "BiographyChapterView", "TaskView", "TrickeryView"}) {
      views.add_placeholder(cls);
    }
    context.provide<common::RoleState>(role);
    context.provide<common::WindowRouter>(router);
  }
  // Walks child names from the root, one per slash, and gives null as soon as a part is not found.
  // Among siblings of the same name the last one is taken.
  engine::Node* node(const std::string& path) {
    engine::Node* at = &scene.root();
    size_t from = 0;
    while (at && from <= path.size()) {
      size_t slash = path.find('/', from);
      std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      engine::Node* next = nullptr;
      for (const auto& c : at->children()) {
        if (c->name() == part) next = c.get();
      }
      at = next;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return at;
  }
  // Looks only at direct children of the root, where an opened view stands under its class name.
  bool shown(const std::string& cls) {
    for (const auto& c : scene.root().children()) {
      if (c->name() == cls) return true;
    }
    return false;
  }

  common::DataManager data{common::default_data_dir(), Region::zh_cn};
  Result<engine::SpriteFrameRegistry> frames = common::load_sprite_frames(COURT_SOURCE_DIR);
  common::LayoutLibrary layouts{COURT_SOURCE_DIR, *frames, nullptr};
  app::testing::KeyWords words{true};  // keys in brackets
  common::FeatureContext context{data, layouts, words, Region::zh_cn};
  common::FeatureRegistry registry;
  common::ViewRegistry views;
  NoGate gate;
  ManualClock clock;
  engine::Scene scene{clock};
  std::vector<std::string> texts;
  common::WindowRouter router{views, gate, &scene, [this](const std::string& t) { texts.push_back(t); }};
  common::RoleState role;
};

TEST_F(ExpGetViewTest, RowsMarksGreyRowsAndGo) {
  // Level 20 opens every row in the cases below except 10001, so a single opening shows both
  // states.
  role.set_level(20);
  ASSERT_EQ(router.open("win_ExpGetView").kind, common::RouteKind::opened);
  struct Row {
    int id;
    const char* name;
    bool recommended;
    bool open;
  };
  for (const Row& r : {Row{10000, "普通副本", true, true}, Row{10001, "挑战副本", false, false},
                       Row{10002, "每日活跃", false, true}, Row{10003, "请安", false, true}}) {
    SCOPED_TRACE(r.id);
    const std::string row = "ExpGetView/source_" + std::to_string(r.id);
    ASSERT_NE(node(row), nullptr);
    EXPECT_EQ(node(row + "/txt_name")->as<engine::GUIText>()->text(), r.name);
    // The mark is absent from an ordinary row altogether, not merely hidden, so the test is
    // whether the node exists.
    EXPECT_EQ(node(row + "/img_recommend") != nullptr, r.recommended);
    EXPECT_EQ(node(row)->enabled(), r.open);
    EXPECT_EQ(node(row + "/btn_go")->as<engine::GUIButton>()->title(), "[activity.go]");
  }
  // Go on the grey row opens nothing; on an open row its window.
  node("ExpGetView/source_10001/btn_go")->tap();
  EXPECT_FALSE(shown("BiographyChapterView"));
  node("ExpGetView/source_10003/btn_go")->tap();
  EXPECT_TRUE(shown("TrickeryView"));
  // Neither the inert tap nor the successful one may leave a message from the router.
  EXPECT_TRUE(texts.empty());
}

}  // namespace
}  // namespace court::modules::activity
