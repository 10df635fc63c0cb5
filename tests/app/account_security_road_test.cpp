// The account roads as a script writer meets them: a game account secured by a phone
// and recovered by its code, the account platform's guest road and its automatic
// login on the next run; no secret in the transcript or the device folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

namespace fs = std::filesystem;

// Runs the client through whole account scripts and judges each run by its exit code, its output
// and error lines, and the files it leaves on disk. The tests call the fixture's run, then search
// the captured lines with said and the stored bytes with bytes_under. This script is the longest
// road: register, bind a phone, change account, fail a login, reset the password by code and log
// in again. Its order matters, since the reset can only use a phone bound earlier, and the failed
// login is what brings up the recovery offer.
constexpr const char* kRoad =
    "step 20000\n"
    "tap UserProtoView/Node/btn_ok\n"
    "tap LoginView/Node/node_not_login/btn_user_login\n"
    "tap LoginView/Node/node_acct_login/btn_reg_acct\n"
    "type LoginView/Node/node_acct_reg/img_reg_acct_name_bg/edit_box lady_mei\n"
    "type LoginView/Node/node_acct_reg/img_reg_acct_psw_bg/edit_box plum-blossom7\n"
    "tap LoginView/Node/node_acct_reg/btn_reg_acct_cfm\n"
    "step 500\n"
    "tap LoginView/Node/node_login/right_top_node/btn_user_center\n"
    "expect text LoginUserCentreView/Node/lb_account lady_mei\n"
    "tap LoginUserCentreView/Node/btn_bind_phone\n"
    "step 500\n"
    "type LoginBindPhoneView/Node/node_bind/Image_9_0_0/edit_box 13812345678\n"
    "type LoginBindPhoneView/Node/node_bind/Image_9_0/edit_box plum-blossom7\n"
    "tap LoginBindPhoneView/Node/node_bind/btn_code\n"
    "step 500\n"
    "code LoginBindPhoneView/Node/node_bind/Image_9/edit_box 13812345678\n"
    "tap LoginBindPhoneView/Node/node_func/btn_bind\n"
    "step 500\n"
    "tap LoginUserCentreView/Node/btn_change_acct\n"
    "step 61000\n"
    "tap LoginView/Node/node_not_login/btn_user_login\n"
    "type LoginView/Node/node_acct_login/img_acct_login_name_bg/edit_box lady_mei\n"
    "type LoginView/Node/node_acct_login/img_acct_login_psw_bg/edit_box forgotten-one\n"
    "tap LoginView/Node/node_acct_login/btn_acct_login\n"
    "step 500\n"
    "tap CfmBox/Node/btn_ok\n"
    "step 100\n"
    "expect text LoginFindPwdView/Node/Image_9/edit_box lady_mei\n"
    "tap LoginFindPwdView/Node/btn_ok\n"
    "step 500\n"
    "tap LoginResetPwdView/Node/btn_code\n"
    "step 500\n"
    "code LoginResetPwdView/Node/Image_9_0_0/edit_box 13812345678\n"
    "type LoginResetPwdView/Node/Image_9_0/edit_box recovered-7\n"
    "type LoginResetPwdView/Node/Image_9/edit_box recovered-7\n"
    "tap LoginResetPwdView/Node/btn_ok\n"
    "step 500\n"
    "type LoginView/Node/node_acct_login/img_acct_login_psw_bg/edit_box recovered-7\n"
    "tap LoginView/Node/node_acct_login/btn_acct_login\n"
    "step 500\n"
    "expect visible LoginView/Node/node_login\n";

// GoogleTest builds a new instance for each test, so each one starts with its own temporary folder
// and options. Within one test both persist, which lets a second run find what the first one
// stored on the device.
struct AccountRoadTest : ::testing::Test {
  platform::testing::TempDir temp{"court_acctroad_"};
  RunOptions options;
  std::vector<std::string> out, err;

  void SetUp() override { apply_default_folders(options, temp.path()); }

  // Returns run_client's exit code. A non-empty script is written to s.script, replacing that of
  // an earlier call, and its name shows up in error positions; an empty one runs the client
  // without a script file.
  int run(const std::string& script) {
    // Options outlive a call, so without this a run("") after a scripted run would play the old
    // script again.
    options.script_file.clear();
    if (!script.empty()) {
      fs::path file = temp.path() / "s.script";
      // The stream is a temporary: it is flushed and closed at the end of this statement, before
      // run_client reads the file.
      std::ofstream(file, std::ios::binary) << script;
      options.script_file = file.string();
    }
    // Both lists hold the latest run only; a check that something was not said depends on it.
    out.clear();
    err.clear();
    return run_client(options, [&](const std::string& l) { out.push_back(l); },
                      [&](const std::string& l) { err.push_back(l); });
  }
  // Looks for the part inside single lines, so text that spans two output lines is not found.
  bool said(std::string_view part) const {
    return std::any_of(out.begin(), out.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::string all_out() const {
    std::string s;
    for (const auto& l : out) s += l + "\n";
    return s;
  }
  // Joins the contents of the regular files below dir, subfolders included, for substring
  // searches. File names are not part of the result, and a missing folder throws.
  static std::string bytes_under(const fs::path& dir) {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      all += ss.str();
    }
    return all;
  }
};

TEST_F(AccountRoadTest, RegisterBindAPhoneLogOutRecoverByCodeAndLogInWithTheNewPassword) {
  ASSERT_EQ(run(kRoad), 0) << (err.empty() ? all_out() : err[0]);
  EXPECT_TRUE(said("code LoginBindPhoneView/Node/node_bind/Image_9/edit_box: the code sent to 13812345678"));
  EXPECT_TRUE(said("message: 手机绑定成功"));
  EXPECT_TRUE(said("confirm: 登录失败，是否找回密码？"));
  EXPECT_TRUE(said("screen LoginResetPwdView closed"));
  // No password reaches the transcript, the device or the service's file.
  const std::string text = all_out();
  const std::string device = bytes_under(options.device_dir);
  // The mistyped password is searched for as well: a rejected entry must not be kept or echoed
  // either.
  for (const char* secret : {"plum-blossom7", "recovered-7", "forgotten-one"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(device.find(secret), std::string::npos) << secret;
  }
  std::ifstream db(options.service_file, std::ios::binary);
  std::stringstream ss;
  ss << db.rdbuf();
  EXPECT_EQ(ss.str().find("recovered-7"), std::string::npos);
}

// No step asks for a code for this number, so the code step has nothing to fill in. It is the
// script's third line, after the step and the tap, hence position 3:1 in the expected error.
TEST_F(AccountRoadTest, ACodeStepWithoutACodeFailsAtItsLine) {
  EXPECT_EQ(run("step 20000\n"
                "tap LoginView/Node/node_not_login/btn_user_login\n"
                "code LoginView/Node/node_acct_login/img_acct_login_psw_bg/edit_box 13900000000\n"),
            1);
  // Stops the test here when there is no error line, as err[0] below would read past an empty
  // vector.
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err[0].find("s.script:3:1: error: no live code was sent to 13900000000"), std::string::npos) << err[0];
}

TEST_F(AccountRoadTest, ThePlatformsRoadIsAGuestThenAnAutomaticLogin) {
  options.account_road = "kesta";
  ASSERT_EQ(run(""), 0) << (err.empty() ? all_out() : err[0]);
  EXPECT_TRUE(said("tap KestaSdkView/Node/def_node/btn_guess"));
  EXPECT_TRUE(said("court run: ended on MainUIView"));
  // Same options and device folder as the first run, so the only difference is what that run
  // stored.
  ASSERT_EQ(run(""), 0) << (err.empty() ? all_out() : err[0]);
  EXPECT_FALSE(said("btn_guess")) << "the device's token logs in by itself";
  EXPECT_TRUE(said("platform signed in: guest"));
  EXPECT_TRUE(said("court run: ended on MainUIView"));
  // The device keeps the platform's token, never a password.
  const std::string device = bytes_under(options.device_dir);
  EXPECT_NE(device.find("kesta.auto_token"), std::string::npos);
}

}  // namespace
}  // namespace court::app
