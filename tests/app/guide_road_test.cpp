// The tutorial on the real main screen: step 14 on the tracker's go box opens the
// equipment (10004) with its flight and shows btn_eqm; a skip makes the tokens hold;
// done steps come back with the role after a restart; a role without them meets the
// overlay over every screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/client.h"
#include "app/run_command.h"
#include "app/run_script.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

struct GuideRoadTest : ::testing::Test {
  platform::testing::TempDir temp{"court_guide_road_"};
  RunOptions options;
  std::vector<std::string> out;
  ManualClock clock{0, 86400 * 20000};
  std::unique_ptr<Client> client;
  std::unique_ptr<Runner> runner;

  void SetUp() override { apply_default_folders(options, temp.path()); }

  void boot() {
    runner.reset();
    client.reset();
    ClientSettings s;
    s.device_dir = options.device_dir;
    s.service_file = options.service_file;
    s.hash_cost = localservice::HashCost::lowest();
    s.name_seed = 3;
    auto c = Client::create(clock, s);
    ASSERT_TRUE(c.ok()) << c.error().format();
    client = std::move(c).value();
    client->set_transcript([this](const std::string& l) { out.push_back(l); });
    runner = std::make_unique<Runner>(*client, clock, [this](const std::string& l) { out.push_back(l); });
    ASSERT_TRUE(client->start().ok());
    ASSERT_TRUE(runner->run_default_road().ok()) << ::testing::PrintToString(out);
    runner->step(200);
  }
  engine::Node* node(const std::string& path) { return find_node(client->scene().root(), path); }
  bool shown(const std::string& path) {
    engine::Node* n = node(path);
    return n && n->visible_in_tree();
  }
  bool said(std::string_view line) const { return std::find(out.begin(), out.end(), line) != out.end(); }
  size_t line_at(std::string_view line) const {
    return static_cast<size_t>(std::find(out.begin(), out.end(), line) - out.begin());
  }
};

constexpr const char* kEqm = "MainUIView/Node/node_right_bottom/node_btn_bottom/btn_eqm";
constexpr const char* kGo = "MainUIView/Node/node_task/Node/node_in/btn_go";

TEST_F(GuideRoadTest, StepFourteenOpensTheEquipmentWithItsFlight) {
  boot();
  ASSERT_TRUE(shown("GuideView/Node/panel_click")) << ::testing::PrintToString(out);
  EXPECT_TRUE(said(std::string("guide step 14 shown: ") + kGo));
  EXPECT_FALSE(shown(kEqm)) << "hidden until step 14 is done";
  EXPECT_EQ(node("GuideView/Node/panel_click")->world_box(), node(kGo)->world_box());
  // A tap on another main-screen button reaches the lock, not the button.
  ASSERT_TRUE(runner->tap("MainUIView/Node/node_right_bottom/node_btn_right/btn_shop").ok());
  EXPECT_EQ(node("ShopView"), nullptr);
  EXPECT_TRUE(client->role().guides().empty());
  // The tap in panel_click does what btn_go does, and records the step.
  ASSERT_TRUE(runner->tap("GuideView/Node/panel_click").ok());
  runner->step(100);
  EXPECT_TRUE(client->role().guide_done(14));
  ASSERT_TRUE(said("guide step 14 done")) << ::testing::PrintToString(out);
  EXPECT_TRUE(std::any_of(out.begin(), out.end(),
                          [](const std::string& l) { return l.rfind("feature 10004 opened: i18n_anniu1_zhuangbei flies", 0) == 0; }))
      << ::testing::PrintToString(out);
  EXPECT_EQ(node("GuideView"), nullptr) << "the tutorial ended";
  runner->step(1000);
  EXPECT_TRUE(said("feature 10004 flight landed: btn_eqm shown"));
  EXPECT_TRUE(shown(kEqm));
  EXPECT_LT(line_at("guide step 14 tapped"), line_at("guide step 14 done"));
  // Done steps come back with the role.
  boot();
  EXPECT_TRUE(client->role().guide_done(14));
  EXPECT_EQ(node("GuideView"), nullptr);
  EXPECT_TRUE(shown(kEqm));
}

TEST_F(GuideRoadTest, SkipMakesTheTokensHoldAndLaterTutorialsStillStart) {
  boot();
  ASSERT_TRUE(shown("GuideView/Node/btn_skip"));
  ASSERT_TRUE(runner->tap("GuideView/Node/btn_skip").ok());
  runner->step(100);
  EXPECT_TRUE(said("guide skipped: 14"));
  EXPECT_TRUE(client->role().guide_done(14));
  EXPECT_EQ(node("GuideView"), nullptr);
  runner->step(1000);
  EXPECT_TRUE(shown(kEqm)) << "the skipped step's feature opened";
  // At level 40 a later tutorial starts (the first whose target takes a tap: btn_fashion
  // of 35 is still on its way in while the go box of 40 stands ready).
  ASSERT_TRUE(client->service().operator_set_level(client->entered_role()->id, 40).ok());
  runner->step(1500);
  ASSERT_NE(client->guide(), nullptr);
  ASSERT_TRUE(client->guide()->running_step().has_value()) << ::testing::PrintToString(out);
  EXPECT_NE(*client->guide()->running_step(), 14);
  EXPECT_TRUE(shown("GuideView/Node/panel_click"));
}

}  // namespace
}  // namespace court::app
