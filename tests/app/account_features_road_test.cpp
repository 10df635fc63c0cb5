// The login scene's agreement, notice board and real-name verification as a `court run`
// script meets them on a fresh device, and an inherit code carried between two clients
// on one service file through their screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/client.h"
#include "app/run_command.h"
#include "app/run_script.h"
#include "localservice/local_game_service.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

namespace fs = std::filesystem;

std::string all_of(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(AccountFeaturesRoad, AFreshDeviceMeetsTheAgreementTheBoardAndTheRealNameForm) {
  platform::testing::TempDir temp{"court_acctfeat_"};
  RunOptions options;
  apply_default_folders(options, temp.path());
  {
    // The staff publish one notice with a body longer than the board.
    ManualClock clock;
    engine::Scheduler scheduler(clock);
    localservice::LocalServiceSettings s;
    s.database_path = options.service_file;
    fs::create_directories(fs::path(options.service_file).parent_path());
    localservice::LocalGameService service(scheduler, s);
    std::string body;
    for (int i = 0; i < 20; ++i) body += "第" + std::to_string(i + 1) + "条：宫中新规，请各位小主留意。\n";
    ASSERT_TRUE(service.operator_add_board_notice({0, "维护公告", body, "运营团队", 1798243200}).ok());
  }
  options.script_file = std::string(COURT_SOURCE_DIR) + "/tests/fixtures/account/real_name_notice.script";
  options.start_unix_seconds = unix_seconds_at("2026-12-26 10:00", 480);
  std::vector<std::string> out, err;
  const int rc = run_client(options, [&](const std::string& l) { out.push_back(l); },
                            [&](const std::string& l) { err.push_back(l); });
  ASSERT_EQ(rc, 0) << (err.empty() ? "" : err[0]) << all_of(out);
  const std::string said = all_of(out);
  for (const char* line : {"screen UserProtoView opened", "screen LoginNoticeView opened",
                           "screen HealthGameIdentityCfmView opened", "real name verified: under 18",
                           "screen HealthGameIdentityCfmSuccessView opened"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  }
  // The notice's long body scrolls; the agreement's short text does not move.
  EXPECT_NE(said.find("drag LoginNoticeView/Node/node_info 100: offset 100"), std::string::npos) << said;
  EXPECT_NE(said.find("drag UserProtoView/Node/node_info 100: offset 0"), std::string::npos) << said;
  // Neither entry of the form reaches the transcript or the device.
  EXPECT_EQ(said.find("王小明"), std::string::npos);
  EXPECT_EQ(said.find("110101200812270019"), std::string::npos);
  std::ifstream in(fs::path(options.device_dir) / "device_storage.txt");
  std::stringstream device;
  device << in.rdbuf();
  EXPECT_EQ(device.str().find("110101200812270019"), std::string::npos);
  EXPECT_NE(device.str().find("agreement.accepted_version"), std::string::npos) << device.str();
}

// Two clients on one service file: the first plays its way to the main screen and
// issues a pair; the second, a new device, takes the offer and redeems it.
class DevicesOnOneService : public ::testing::Test {
 protected:
  ClientSettings settings(const std::string& device) const {
    ClientSettings s;
    s.device_dir = (temp_.path() / device).string();
    s.service_file = (temp_.path() / "service" / "service.db").string();
    s.hash_cost = localservice::HashCost::lowest();
    s.name_seed = 3;
    return s;
  }
  void boot(const std::string& device) {
    runner_.reset();
    client_.reset();
    auto c = Client::create(clock_, settings(device));
    ASSERT_TRUE(c.ok()) << c.error().format();
    client_ = std::move(c).value();
    runner_ = std::make_unique<Runner>(*client_, clock_, [this](const std::string& l) { lines_.push_back(l); });
    ASSERT_TRUE(client_->start().ok());
  }
  engine::Node* at(std::string_view path) { return find_node(client_->scene().root(), path); }
  std::string text(std::string_view path) {
    engine::Node* n = at(path);
    return n && n->as<engine::GUIText>() ? n->as<engine::GUIText>()->text() : "";
  }
  void tap(std::string_view path) {
    ASSERT_NE(at(path), nullptr) << path;
    ASSERT_TRUE(runner_->tap(path).ok()) << path;
    runner_->step(200);
  }
  // Whom a device's stored quick-login secret reaches now.
  std::string reached_by(const std::string& device) {
    boot(device);
    auto storage = platform::DeviceStorage::open((temp_.path() / device).string());
    auto secret = platform::quick_login_secret(*storage);
    if (!secret) return "";
    std::optional<std::string> who;
    client_->service().quick_login({*secret}, [&](const auto& a) { who = a.ok() ? a.value().account_name : "?"; });
    runner_->step(200);
    return who.value_or("");
  }

  platform::testing::TempDir temp_{"court_inheritroad_"};
  ManualClock clock_{0, 1798243200};
  std::unique_ptr<Client> client_;
  std::unique_ptr<Runner> runner_;
  std::vector<std::string> lines_;
};

TEST_F(DevicesOnOneService, TheSecondDevicePlaysTheFirstOnesAccountAndTheFirstNoLonger) {
  boot("first");
  ASSERT_TRUE(runner_->run_default_road().ok());
  ASSERT_EQ(client_->screen(), Screen::main);
  const std::string owner = client_->session()->account_name;
  const std::string role = client_->entered_role()->name;
  if (at("GuideView/Node/btn_skip")) tap("GuideView/Node/btn_skip");
  client_->router().open("win_InheritCodeView");
  runner_->step(200);
  tap("InheritCodeView/Node/node_public/btn_public");
  tap("InheritCodePublicView/Node/btn_confirm");
  const std::string id = text("InheritCodeConfirmView/Node/txt_inherit_id");
  const std::string code = text("InheritCodeConfirmView/Node/txt_inherit_code");
  ASSERT_EQ(id.size(), 10u);
  ASSERT_EQ(code.size(), 12u);
  tap("InheritCodeConfirmView/Node/btn_close");

  boot("second");
  ASSERT_TRUE(runner_->step_until([&] { return at("UserProtoView/Node/btn_ok") && !client_->agreement_pending(); },
                                  10000));
  ASSERT_TRUE(runner_->accept_agreement().ok());
  tap("LoginView/Node/node_not_login/btn_quick_login");
  const std::string newcomer = client_->session()->account_name;
  tap("CfmBox/Node/btn_ok");
  ASSERT_TRUE(runner_->type("InheritCodeInheritView/Node/img_inherit_id/edit_box", id).ok());
  ASSERT_TRUE(runner_->type("InheritCodeInheritView/Node/img_inherit_code/edit_box", code).ok());
  tap("InheritCodeInheritView/Node/btn_confirm");
  ASSERT_NE(at("InheritCodeIneritSuccessView"), nullptr) << client_->last_message();
  tap("InheritCodeIneritSuccessView/Node/btn_confirm");
  runner_->step(500);
  // Logged in again: the scene shows node_login for the player's own account.
  EXPECT_EQ(client_->session()->account_name, owner);
  EXPECT_EQ(client_->login_view()->state(), login::LoginState::login);
  tap("LoginView/Node/node_login/mid_node/btn_login");
  ASSERT_EQ(client_->screen(), Screen::main);
  EXPECT_EQ(client_->entered_role()->name, role) << "the data moved with the account";
  // The code never reached a transcript line.
  for (const auto& l : lines_) EXPECT_EQ(l.find(code), std::string::npos) << l;

  EXPECT_EQ(reached_by("second"), owner);
  const std::string first_now = reached_by("first");
  EXPECT_NE(first_now, owner);
  EXPECT_NE(first_now, newcomer);
}

// The agreement opens before the first login, not again once accepted, and again for
// a new version.
TEST_F(DevicesOnOneService, TheAgreementAsksOncePerVersion) {
  auto shown_after_update = [&] {
    EXPECT_TRUE(runner_->step_until(
        [&] { return client_->login_view() && client_->login_view()->state() == login::LoginState::not_login &&
                     !client_->agreement_pending(); },
        60000));
    runner_->step(100);
    return at("UserProtoView") != nullptr;
  };
  boot("phone");
  ASSERT_TRUE(shown_after_update());
  // Until OK, nothing behind it takes a tap.
  ASSERT_TRUE(runner_->tap("LoginView/Node/node_not_login/btn_quick_login").ok());
  EXPECT_EQ(client_->login_view()->state(), login::LoginState::not_login);
  ASSERT_TRUE(runner_->accept_agreement().ok());
  EXPECT_EQ(at("UserProtoView"), nullptr);
  boot("phone");
  EXPECT_FALSE(shown_after_update()) << "accepted on this device";
  ASSERT_TRUE(client_->service().operator_set_agreement(2, "zh_cn", "第二版用户协议。").ok());
  boot("phone");
  ASSERT_TRUE(shown_after_update()) << "a new version asks again";
  EXPECT_EQ(text("UserProtoView/Node/node_info/lb_text"), "第二版用户协议。");
}

}  // namespace
}  // namespace court::app
