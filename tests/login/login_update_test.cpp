// The scene from start-up through the resource update, as a player watches it.
#include <gtest/gtest.h>

#include "login_fixture.h"

namespace court::login {
namespace {

// Watches the resource update as the login scene shows it, from the first frame after
// start_client() to the not-logged-in state. Two layouts are read side by side: the scene's own
// groups through node() and text(), and the separate update screen through update_node(). The
// tests move time on with run_for() or finish_update(), and the end of an update shows as
// update_view() turning null. Files and the region are set before start_client(), so that the run
// meets them.
class LoginUpdateTest : public testing::LoginFixture {
 protected:
  // Gives null once the update screen is closed, so a caller that dereferences the result needs
  // update_view() to be there still.
  engine::Node* update_node(std::string_view name) {
    LoginUpdateView* uv = view_->update_view();
    return uv ? uv->layout().root->child_by_name(name) : nullptr;
  }
};

TEST_F(LoginUpdateTest, TheSceneOpensInTheUpdateStateAndStepsToNotLoggedIn) {
  start_client();
  EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_update"});
  EXPECT_TRUE(node({"node_tips"})->visible_in_tree());
  EXPECT_TRUE(node({"auto_rescue_btn"})->visible_in_tree());
  EXPECT_FALSE(node({"node_login", "right_top_node", "btn_identity_cfm"})->visible());
  EXPECT_EQ(text({"node_update", "lb_process"}), "正在检查更新");

  LoginUpdateView* uv = view_->update_view();
  ASSERT_NE(uv, nullptr);
  auto* bar = update_node("bar_process")->as<engine::GUILoadingBar>();
  auto* marker = update_node("img_process_flag");
  // The built sample 14 never shows: the first frame carries the real percent.
  EXPECT_EQ(bar->percent(), 0);
  // The marker at 0 percent stands at 319, half of the 696 pixel travel left of the middle at 667.
  EXPECT_DOUBLE_EQ(marker->position().x, 667 - 348);
  EXPECT_EQ(update_node("lb_version_cur")->as<engine::GUIText>()->text(), "当前版本：1.0.0");
  EXPECT_EQ(update_node("lb_version_new")->as<engine::GUIText>()->text(), "最新版本：1.2.0");

  run_for(10);  // the check's reports
  std::vector<double> percents;
  while (view_->update_view()) {
    run_for(100);
    // The step just run may have ended the update and closed its screen, so this check has to come
    // before bar and marker are read again.
    if (!view_->update_view()) break;
    percents.push_back(bar->percent());
    EXPECT_DOUBLE_EQ(marker->position().x, 319 + 696 * bar->percent() / 100) << bar->percent();
    // Two labels bear the name lb_process: this one on the update screen counts the percent, while
    // the one in the scene's group keeps fixed words during the download.
    EXPECT_EQ(update_node("lb_process")->as<engine::GUIText>()->text(),
              "正在下载 " + std::to_string(static_cast<int>(bar->percent())) + "%");
    EXPECT_EQ(text({"node_update", "lb_process"}), "正在下载资源");
    EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_update"});
    EXPECT_TRUE(node({"node_tips"})->visible_in_tree());
  }
  // The step after 75 finds the screen gone and leaves the loop, so no 100 is recorded.
  EXPECT_EQ(percents, (std::vector<double>{25, 50, 75}));
  // The end closes the update screen and shows the not-logged-in group.
  EXPECT_EQ(view_->state(), LoginState::not_login);
  EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_not_login"});
  for (const auto& child : scene_.root().children()) EXPECT_NE(child->name(), "Node") << "update screen left";
  EXPECT_TRUE(node({"auto_rescue_btn"})->visible_in_tree());
}

TEST_F(LoginUpdateTest, TheMarkerFollowsTheFillClampedToTheBar) {
  start_client();
  LoginUpdateView* uv = view_->update_view();
  ASSERT_NE(uv, nullptr);
  auto* bar = update_node("bar_process")->as<engine::GUILoadingBar>();
  struct Case {
    int percent;
    double x;
  };
  // At 14 percent the marker stands at 319 + 696 * 14 / 100 = 416.44. Values outside the range
  // stop at the ends: -5 gives 319, and 140 gives 319 + 696 = 1015.
  for (const Case& c : {Case{0, 319}, Case{14, 416.44}, Case{50, 667}, Case{100, 1015}, Case{-5, 319}, Case{140, 1015}}) {
    EXPECT_DOUBLE_EQ(LoginUpdateView::marker_x(*bar, c.percent), c.x) << c.percent;
  }
  platform::UpdateProgress p;
  p.stage = platform::UpdateStage::downloading;
  p.percent = 100;
  uv->show_progress(p);
  EXPECT_DOUBLE_EQ(update_node("img_process_flag")->position().x, 1015);
  EXPECT_EQ(bar->percent(), 100);
}

TEST_F(LoginUpdateTest, AFailedUpdateIsReportedInWordsAndATapOnTheBarRunsItAgain) {
  std::filesystem::remove(dir_ / "manifest.txt");
  start_client();
  run_for(500);
  EXPECT_EQ(view_->state(), LoginState::update);
  EXPECT_EQ(text({"node_update", "lb_process"}), "更新失败");
  // The message is the region's words only: no error text, no file path.
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "更新失败，请点击进度条重试");
  // A failure keeps the update screen open and the state at update, which is what leaves the bar
  // there to be tapped.
  ASSERT_NE(view_->update_view(), nullptr);
  EXPECT_EQ(update_node("lb_process")->as<engine::GUIText>()->text(), "更新失败");

  // Version 1.0.0 is the one the client already has, so the second run ends without a download.
  write_manifest("court-update-manifest 1\nversion\t1.0.0\n");  // nothing newer
  tap({"node_update", "Image_3"});  // through the update screen, which takes no taps
  run_for(100);
  EXPECT_EQ(view_->state(), LoginState::not_login);
  EXPECT_EQ(view_->update_view(), nullptr);
}

TEST_F(LoginUpdateTest, ATapOnTheBarWhileTheUpdateRunsStartsNoSecondRun) {
  start_client();
  // Right after start_client() the run is still at its check, so this tap falls inside it.
  tap({"node_update", "Image_3"});
  finish_update();
  EXPECT_EQ(view_->state(), LoginState::not_login);
  EXPECT_TRUE(messages_.empty());

}

TEST_F(LoginUpdateTest, InTheRegionOfTaiwanTheFailureMessageIsInItsWords) {
  region_ = Region::zh_tw;
  std::filesystem::remove(dir_ / "manifest.txt");
  start_client();
  run_for(500);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "更新失敗，請點擊進度條重試");
}

TEST_F(LoginUpdateTest, TheRepairButtonWorksInEveryState) {
  start_client();
  tap({"auto_rescue_btn"});  // through the update screen, which takes no taps
  ASSERT_EQ(router_->open_views().size(), 1u);
  EXPECT_EQ(router_->open_views()[0]->class_name(), "AutoRescueView");
  router_->open_views()[0]->close();  // a placeholder, which takes the screen until closed
  finish_update();
  tap({"auto_rescue_btn"});
  ASSERT_EQ(router_->open_views().size(), 1u);
  EXPECT_EQ(router_->open_views()[0]->class_name(), "AutoRescueView");
}

}  // namespace
}  // namespace court::login
