// The login scene driven as a player would: quick login, account login, registration,
// saved accounts, the zone strip and the side column.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/random.h"
#include "localservice/service_store.h"
#include "login_fixture.h"

namespace court::login {
namespace {

// Plays the login scene through taps and typed text against a local service that keeps its
// accounts in an SQLite file, then checks the visible group, the labels and what the device
// stored. An answer arrives some time after its tap: tap() returns before it, while tap_and_wait()
// or a following run_for() lets it come in. Most tests therefore run start_client(),
// finish_update(), then a tap out of the not-logged-in group. The device and the database live
// under dir_ and outlast a client, which is how a test carries an account over to the next start.
// A client is stopped before a test opens or deletes those files itself.
class LoginViewTest : public testing::LoginFixture {
 protected:
  // Registers an account, changes its row while no client runs (`change` is an SQL
  // assignment, such as "verified = 1"), then types its login in a fresh client.
  void returning_account(const std::string& name, const std::string& pwd, const std::string& change) {
    register_through_form(name, pwd);
    stop_client();
    {
      // The inner block ends the life of this store before start_client() opens the same database
      // file for the next client.
      auto store = localservice::ServiceStore::open((dir_ / "service.sqlite").string(), 0);
      // An ASSERT that fails returns from this helper alone, so the calling test still runs on
      // after it.
      ASSERT_TRUE(store.ok());
      // The assignment is joined into the statement as SQL text, while the name is bound to the
      // placeholder.
      ASSERT_TRUE((*store)->db()->exec("UPDATE accounts SET " + change + " WHERE name = ?", {name}).ok());
    }
    start_client();
    finish_update();
    tap({"node_not_login", "btn_user_login"});
    // The form is filled but not sent. The caller taps btn_acct_login itself and so decides how
    // closely to watch the answer.
    type_login(name, pwd);
  }
};

TEST_F(LoginViewTest, QuickLoginShowsTheChosenZoneAndKeepsTheDevice) {
  start_client();
  finish_update();
  tap({"node_not_login", "btn_quick_login"});
  // The tap just sends the request. The state must still be the old one here, and changes once
  // run_for() lets the answer in.
  EXPECT_EQ(view_->state(), LoginState::not_login) << "answered inside the tap";
  run_for(200);
  ASSERT_EQ(view_->state(), LoginState::login);
  EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_login"});
  EXPECT_EQ(text({"node_login", "mid_node", "txt_zone_name"}), "5区 翊坤宫");
  // The frame name ends in the zone's state number, so a zone in state 1 shows
  // login_zone_status_1.
  EXPECT_EQ(node_as<engine::GUIImage>({"node_login", "mid_node", "img_zone_status"})->frame(), "login_zone_status_1");
  EXPECT_TRUE(node({"node_login", "mid_node", "img_new_flag"})->visible_in_tree());
  EXPECT_TRUE(node({"node_login", "right_top_node", "btn_identity_cfm"})->visible_in_tree());
  const std::string account = view_->data().account->account_name;
  ASSERT_TRUE(platform::quick_login_secret(*device_).has_value());
  // Quick logins are not offered in the account form's saved list.
  EXPECT_TRUE(platform::saved_accounts(*device_).empty());

  // The next start of the client on this device reaches the same account.
  start_client();
  finish_update();
  tap_and_wait({"node_not_login", "btn_quick_login"});
  ASSERT_EQ(view_->state(), LoginState::login);
  // The secret kept on the device by the first run leads the second to the same account. Without
  // it the name would be that of a newly made account.
  EXPECT_EQ(view_->data().account->account_name, account);
}

TEST_F(LoginViewTest, EveryStateShowsOneGroupWithTheTipsAndTheRepairButton) {
  auto expect_state = [&](LoginState state) {
    EXPECT_EQ(view_->state(), state);
    // Comparing the whole list catches a second group left visible as well as a wrong one.
    EXPECT_EQ(visible_groups(), std::vector<std::string>{std::string(state_group(state))});
    EXPECT_TRUE(node({"node_tips"})->visible_in_tree()) << state_group(state);
    EXPECT_TRUE(node({"auto_rescue_btn"})->visible_in_tree()) << state_group(state);
  };
  start_client();
  expect_state(LoginState::update);
  finish_update();
  expect_state(LoginState::not_login);
  tap({"node_not_login", "btn_user_login"});
  expect_state(LoginState::acct_login);
  tap({"node_acct_login", "btn_reg_acct"});
  expect_state(LoginState::acct_reg);
  // The return button goes one step back, to the account form, and not to the not-logged-in group.
  tap({"node_acct_reg", "btn_reg_acct_retun"});
  expect_state(LoginState::acct_login);
  tap({"node_acct_login", "btn_reg_acct"});
  type_register("walker_1", "walker-pass");
  tap_and_wait({"node_acct_reg", "btn_reg_acct_cfm"});
  expect_state(LoginState::login);
}

TEST_F(LoginViewTest, AnEditBoxLiesOverEachInputFrameAndThePasswordsMask) {
  start_client();
  struct Field {
    const char* group;
    const char* frame;
    bool masked;
  };
  // No finish_update() is needed first: the edit boxes are in place while both forms are still
  // hidden behind the update state.
  for (const Field& f : {Field{"node_acct_login", "img_acct_login_name_bg", false},
                         Field{"node_acct_login", "img_acct_login_psw_bg", true},
                         Field{"node_acct_reg", "img_reg_acct_name_bg", false},
                         Field{"node_acct_reg", "img_reg_acct_psw_bg", true}}) {
    engine::GUIEditBox* box = edit(f.group, f.frame);
    ASSERT_NE(box, nullptr) << f.frame;
    EXPECT_EQ(box->world_box(), node({f.group, f.frame})->world_box()) << f.frame;
    EXPECT_TRUE(box->touchable()) << f.frame;
    EXPECT_EQ(box->masked(), f.masked) << f.frame;
  }
}

TEST_F(LoginViewTest, OnAWideScreenTheSideColumnAndTheRepairButtonKeepToTheRightEdge) {
  scene_.set_screen({1624, 750});
  start_client();
  // The screen is 290 wider than the 1334 canvas and the canvas stays in the middle, so 145 pixels
  // show on either side and the right edge lies at 1334 + 145 = 1479.
  const double edge = 1334 + (1624 - 1334) / 2.0;  // the visible right edge in canvas pixels
  const engine::Rect rescue = node({"auto_rescue_btn"})->world_box();
  const engine::Rect centre = node({"node_login", "right_top_node", "btn_user_center"})->world_box();
  // The designed button ends at 1219 + 110 = 1329, which leaves 5 pixels to the canvas edge. The
  // same 5 must remain to the edge at 1479, so the button has to end at 1474.
  EXPECT_DOUBLE_EQ(edge - (centre.x + centre.width), 1334 - (1219 + 110)) << "the designed gap to the edge";
  EXPECT_DOUBLE_EQ(rescue.x, centre.x) << "the repair button stays above the column";
  EXPECT_DOUBLE_EQ(rescue.y, 630);
  EXPECT_DOUBLE_EQ(node({"node_not_login", "btn_quick_login"})->world_box().x, 532) << "the middle stays";
  tap({"auto_rescue_btn"});
}

TEST_F(LoginViewTest, AQuickLoginSecretTheServiceRefusesIsDroppedForANewOne) {
  start_client();
  finish_update();
  const std::string refused = "not-a-device-secret";
  // The bad secret is planted before the tap, so the quick login finds one on the device and sends
  // it instead of making its own.
  ASSERT_TRUE(platform::set_quick_login_secret(*device_, refused).ok());
  tap_and_wait({"node_not_login", "btn_quick_login"});
  EXPECT_EQ(view_->state(), LoginState::not_login);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "设备未绑定账号");
  // Dropping the refused secret is what lets the next tap succeed; if it stayed, the device would
  // send it again and be refused again.
  EXPECT_FALSE(platform::quick_login_secret(*device_).has_value());

  tap_and_wait({"node_not_login", "btn_quick_login"});
  ASSERT_EQ(view_->state(), LoginState::login);
  auto secret = platform::quick_login_secret(*device_);
  ASSERT_TRUE(secret.has_value());
  EXPECT_EQ(secret->size(), 64u);
}

// A kill at any point of a quick login leaves a device that reaches, on its next run,
// the one account the service holds for it.
TEST_F(LoginViewTest, AKillBetweenTheStepsOfAQuickLoginLeavesNoOrphanAccount) {
  struct Case {
    const char* killed;
    // Takes the first run up to the point of the kill; the stop_client() after it cuts off
    // whatever was still to come.
    std::function<void()> first_run;
  };
  // The lambdas capture by reference, so they act on the client and device that the loop has just
  // started, not on those present when the table is built.
  const Case cases[] = {
      {"after the device kept its secret, before the request",
       [&] {
         SecureRandom secure;
         ASSERT_TRUE(platform::keep_quick_login_secret(*device_, secure).ok());
       }},
      {"after the service saved the account, before its answer",
       [&] { tap({"node_not_login", "btn_quick_login"}); }},
      {"after the answer", [&] { tap_and_wait({"node_not_login", "btn_quick_login"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killed);
    // The client is stopped before its files are deleted. Each case then begins with an empty
    // device and an empty database, so the counts below belong to that case alone.
    stop_client();
    std::filesystem::remove_all(dir_ / "device");
    std::filesystem::remove(dir_ / "service.sqlite");
    start_client();
    finish_update();
    c.first_run();
    // Read before the client is stopped, to be compared with what the next client finds on the
    // device.
    const auto kept = platform::quick_login_secret(*device_);
    stop_client();  // the kill: nothing after this point of the first run happens

    start_client();
    finish_update();
    EXPECT_EQ(platform::quick_login_secret(*device_), kept) << "the device asks again with the same secret";
    tap_and_wait({"node_not_login", "btn_quick_login"});
    ASSERT_EQ(view_->state(), LoginState::login);
    const std::string account = view_->data().account->account_name;
    stop_client();
    auto store = localservice::ServiceStore::open((dir_ / "service.sqlite").string(), 0);
    ASSERT_TRUE(store.ok());
    // Had the second run made a new account instead of reaching the first one, this count would be
    // 2.
    auto quick = (*store)->db()->query_int("SELECT count(*) FROM accounts WHERE quick = 1");
    // The query can fail, and a query that works can still bring no value, hence the two checks
    // here and the double dereference below.
    ASSERT_TRUE(quick.ok() && quick->has_value());
    EXPECT_EQ(**quick, 1) << "one account for the one device";
    auto named = (*store)->db()->query_int("SELECT count(*) FROM accounts WHERE name = ?", {account});
    ASSERT_TRUE(named.ok() && named->has_value());
    EXPECT_EQ(**named, 1);
  }
}

TEST_F(LoginViewTest, AFailedQuickLoginStaysNotLoggedInAndSaysWhy) {
  auto broken = service_settings();
  broken.database_path = dir_.string();  // a folder: the service cannot open it
  // The update does not depend on the service's database, so the scene still reaches the
  // not-logged-in group, and the failure appears at the first login request.
  start_client(broken);
  finish_update();
  tap_and_wait({"node_not_login", "btn_quick_login"});
  EXPECT_EQ(view_->state(), LoginState::not_login);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "服务器异常");
}

TEST_F(LoginViewTest, AccountLoginRefusedThenAccepted) {
  register_through_form("court_lady", "plum-7777");
  start_client();
  finish_update();
  tap({"node_not_login", "btn_user_login"});
  EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_acct_login"});
  EXPECT_EQ(text({"node_acct_login", "lab_error"}), "") << "the built sample line shows";
  EXPECT_TRUE(edit("node_acct_login", "img_acct_login_psw_bg")->masked());
  EXPECT_FALSE(edit("node_acct_login", "img_acct_login_name_bg")->masked());
  EXPECT_EQ(edit("node_acct_login", "img_acct_login_name_bg")->size(), (engine::Size{256, 49}));

  struct Case {
    const char* name;
    const char* pwd;
    const char* error;
  };
  // The order of the checks shows in the pairs. "plum7" has 5 characters, one short of the
  // minimum, while "plum 7777" has 9 and is refused for its space. The last two rows, a wrong
  // password and an unknown name, get the same words, so the line does not tell which names exist.
  const Case refused[] = {
      {"", "plum-7777", "请输入账号"},
      {"court_lady", "", "请输入密码"},
      {"court lady", "plum-7777", "账号格式不正确"},   // checked before sending
      {"court_lady", "plum7", "密码需6-20位"},
      {"court_lady", "plum 7777", "密码不能有空格"},  // not read as a wrong length
      {"court_lady", "plum-7778", "账号或密码错误"},   // refused by the service
      {"nobody_here", "plum-7777", "账号或密码错误"},
  };
  // The cases share one form, so each expected line must also replace the one left by the case
  // before.
  for (const Case& c : refused) {
    type_login(c.name, c.pwd);
    tap_and_wait({"node_acct_login", "btn_acct_login"});
    EXPECT_EQ(view_->state(), LoginState::acct_login) << c.name;
    EXPECT_EQ(text({"node_acct_login", "lab_error"}), c.error) << c.name << "/" << c.pwd;
  }
  EXPECT_EQ(edit("node_acct_login", "img_acct_login_psw_bg")->value(), "") << "a refused login clears the password";

  type_login("court_lady", "plum-7777");
  // The typed password shows in no node's description (what dumps and transcripts print).
  EXPECT_EQ(court::testing::names_where(
                scene_.root(), [](const engine::Node& n) { return n.describe().find("plum-7777") != std::string::npos; }),
            std::vector<std::string>{});
  tap_and_wait({"node_acct_login", "btn_acct_login"});
  ASSERT_EQ(view_->state(), LoginState::login);
  EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_login"});
  EXPECT_EQ(view_->data().account->account_name, "court_lady");
  EXPECT_EQ(edit("node_acct_login", "img_acct_login_psw_bg")->value(), "");
  // The name is listed once although it was both registered and logged in on this device, and the
  // refused names have not joined it.
  EXPECT_EQ(platform::saved_accounts(*device_), std::vector<std::string>{"court_lady"});
  for (const std::string& m : messages_) EXPECT_EQ(m.find("plum-"), std::string::npos) << m;
}

TEST_F(LoginViewTest, RegistrationRefusedThenAcceptedWithTheShowPasswordBox) {
  register_through_form("taken_name", "taken-pass");
  start_client();
  finish_update();
  tap({"node_not_login", "btn_user_login"});
  tap({"node_acct_login", "btn_reg_acct"});
  EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_acct_reg"});
  // The pointers to the box and the password field are kept across the changes of group below,
  // since the forms are hidden and shown again rather than rebuilt.
  auto* box = node_as<engine::GUICheckBox>({"node_acct_reg", "cb_show_pwd"});
  auto* pwd = edit("node_acct_reg", "img_reg_acct_psw_bg");
  EXPECT_FALSE(box->ticked());
  EXPECT_TRUE(pwd->masked());
  tap({"node_acct_reg", "cb_show_pwd"});
  EXPECT_TRUE(box->ticked());
  EXPECT_FALSE(pwd->masked());
  EXPECT_FALSE(edit("node_acct_reg", "img_reg_acct_name_bg")->masked());
  EXPECT_TRUE(edit("node_acct_login", "img_acct_login_psw_bg")->masked()) << "only the registration password shows";
  tap({"node_acct_reg", "cb_show_pwd"});
  EXPECT_TRUE(pwd->masked());

  // Leaving the form unticks the box for next time and clears the typed password.
  tap({"node_acct_reg", "cb_show_pwd"});
  pwd->set_value("typed-secret");
  tap({"node_acct_reg", "btn_reg_acct_retun"});
  EXPECT_EQ(visible_groups(), std::vector<std::string>{"node_acct_login"});
  // Clearing the value and unticking the box go together: the next visit starts with an empty,
  // masked field, even though the password was showing when the form was left.
  EXPECT_EQ(pwd->value(), "");
  tap({"node_acct_login", "btn_reg_acct"});
  EXPECT_FALSE(box->ticked());
  EXPECT_TRUE(pwd->masked());

  // "taken_name" has a valid form and is refused for being registered already, while "abc" below
  // fails on its format. The second message must replace the first in the same label.
  type_register("taken_name", "other-pass");
  tap_and_wait({"node_acct_reg", "btn_reg_acct_cfm"});
  EXPECT_EQ(view_->state(), LoginState::acct_reg);
  EXPECT_EQ(text({"node_acct_reg", "lab_reg_error"}), "账号已被注册");
  type_register("abc", "other-pass");
  tap_and_wait({"node_acct_reg", "btn_reg_acct_cfm"});
  EXPECT_EQ(text({"node_acct_reg", "lab_reg_error"}), "账号格式不正确");

  type_register("new_consort", "new-pass-1");
  tap_and_wait({"node_acct_reg", "btn_reg_acct_cfm"});
  ASSERT_EQ(view_->state(), LoginState::login);
  EXPECT_EQ(view_->data().account->account_name, "new_consort");
  EXPECT_EQ(pwd->value(), "");
}

TEST_F(LoginViewTest, LeavingTheAccountFormClearsItsPassword) {
  start_client();
  finish_update();
  tap({"node_not_login", "btn_user_login"});
  type_login("someone_1", "typed-secret");
  tap({"node_acct_login", "btn_reg_acct"});
  EXPECT_EQ(edit("node_acct_login", "img_acct_login_psw_bg")->value(), "");
  // Leaving the form clears the password but keeps the name, so a player who comes back need not
  // type it again.
  EXPECT_EQ(edit("node_acct_login", "img_acct_login_name_bg")->value(), "someone_1");
}

TEST_F(LoginViewTest, SavedAccountsAcrossRestartsOfTheClient) {
  register_through_form("first_one", "first-pass");
  register_through_form("second_two", "second-pass");

  start_client();
  finish_update();
  tap({"node_not_login", "btn_user_login"});
  tap({"node_acct_login", "act_name_list_img"});
  engine::Node* list = node({"node_acct_login", "saved_accounts_list"});
  ASSERT_NE(list, nullptr);
  // Checked with ASSERT because the two lines below index the children.
  ASSERT_EQ(list->children().size(), 2u);
  auto* first = list->children()[0]->as<engine::GUIButton>();
  auto* second = list->children()[1]->as<engine::GUIButton>();
  EXPECT_EQ(first->title(), "second_two");  // most recent first
  EXPECT_EQ(second->title(), "first_one");
  // tap_node() gives back the node that took the tap, so this also proves that nothing lying over
  // the entry caught it.
  ASSERT_EQ(scene_.tap_node(*second), second);
  EXPECT_EQ(edit("node_acct_login", "img_acct_login_name_bg")->value(), "first_one");
  // The list node is removed and not just hidden, so list, first and second must not be used from
  // here on.
  EXPECT_EQ(view_->layout().find_path({"node_acct_login", "saved_accounts_list"}), nullptr) << "the list closes";

  edit("node_acct_login", "img_acct_login_psw_bg")->set_value("first-pass");
  tap_and_wait({"node_acct_login", "btn_acct_login"});
  ASSERT_EQ(view_->state(), LoginState::login);
  // Logging in moves first_one to the front of the list without entering it twice.
  EXPECT_EQ(platform::saved_accounts(*device_), (std::vector<std::string>{"first_one", "second_two"}));

  // No password reaches the device.
  stop_client();
  std::ifstream in(dir_ / "device" / platform::DeviceStorage::kFileName, std::ios::binary);
  std::string stored((std::istreambuf_iterator<char>(in)), {});
  for (const char* secret : {"first-pass", "second-pass"}) EXPECT_EQ(stored.find(secret), std::string::npos);
}

TEST_F(LoginViewTest, TheZoneStripFollowsTheChosenZoneRecord) {
  start_client();
  finish_update();
  tap_and_wait({"node_not_login", "btn_quick_login"});
  ASSERT_EQ(view_->state(), LoginState::login);
  // A record made by hand goes straight to the view, so the strip can be tested with a zone that
  // the service did not choose for this account.
  service::ZoneRecord zone;
  zone.id = 3;
  zone.name = "3区 永寿宫";
  zone.state = 3;
  zone.is_new = false;
  view_->set_chosen_zone(zone);
  EXPECT_EQ(text({"node_login", "mid_node", "txt_zone_name"}), "3区 永寿宫");
  EXPECT_EQ(node_as<engine::GUIImage>({"node_login", "mid_node", "img_zone_status"})->frame(), "login_zone_status_3");
  EXPECT_FALSE(node({"node_login", "mid_node", "img_new_flag"})->visible());
  // A name longer than the 9 characters of room grows the label to the right.
  auto* label = node_as<engine::GUIText>({"node_login", "mid_node", "txt_zone_name"});
  const double left = label->world_box().x;
  zone.name = "十二个字的一个很长的区服名";
  view_->set_chosen_zone(zone);
  // The new name has 13 characters against room for 9. The left edge has to stay where it was, so
  // the growth is to the right.
  EXPECT_EQ(label->world_box().x, left);
  EXPECT_GT(label->world_box().width, 234);
  zone.name = "3区 永寿宫";
  view_->set_chosen_zone(zone);

  // A tap on the words image reaches the strip, which opens the zone board.
  engine::Node* words = node({"node_login", "mid_node", "img_lab_1"});
  // The result names the strip as the taker, although the tap was aimed at the words image.
  EXPECT_EQ(scene_.tap_node(*words), node({"node_login", "mid_node", "img_select_zone"}));
  // Each view opened here is a placeholder, which takes the screen until it is closed.
  std::vector<std::string> opened;
  auto close_opened = [&] {
    for (common::View* v : router_->open_views()) {
      opened.push_back(v->class_name());
      v->close();
    }
  };
  // The zone board has to go before the next tap, as it would otherwise take the tap meant for
  // btn_login.
  close_opened();
  tap({"node_login", "mid_node", "btn_login"});
  // The id comes from the record last given to set_chosen_zone(), so entering follows what the
  // strip shows.
  EXPECT_EQ(entered_, std::vector<int64_t>{3});

  for (auto path : {std::initializer_list<std::string_view>{"node_login", "right_top_node", "btn_user_center"},
                    std::initializer_list<std::string_view>{"node_login", "right_top_node", "btn_notice"},
                    std::initializer_list<std::string_view>{"node_login", "right_top_node", "btn_connect_qq"},
                    std::initializer_list<std::string_view>{"node_login", "right_top_node", "btn_identity_cfm"}}) {
    tap(path);
    close_opened();
  }
  // The names stand in the order of the taps: the zone board from the strip first, then the four
  // buttons of the side column.
  EXPECT_EQ(opened, (std::vector<std::string>{"SelectZoneView", "LoginUserCentreView", "LoginNoticeView",
                                              "QQServiceView", "HealthGameIdentityCfmView"}));
  EXPECT_EQ(view_->state(), LoginState::login) << "popups open over the scene";
}

TEST_F(LoginViewTest, TheStripShowsTheLastZoneEnteredBeforeTheGroupIsShown) {
  returning_account("returning_1", "returning-1", "last_zone = 3");
  // tap() and not tap_and_wait(), which could run past the moment at which the group first shows.
  tap({"node_acct_login", "btn_acct_login"});
  // Catch the first tick on which node_login shows: the strip is filled by then.
  auto* strip_group = node({"node_login"});
  // Steps of 10 ms, at most 100 of them, give the answer up to one second. The limit ends the loop
  // if the login does not succeed, and the state check below then reports it.
  for (int i = 0; i < 100 && !strip_group->visible(); ++i) run_for(10);
  ASSERT_EQ(view_->state(), LoginState::login);
  // Zone 3 comes from the account's last_zone. A wrong order, showing the group before filling the
  // strip, would leave other text here on this first visible tick.
  EXPECT_EQ(text({"node_login", "mid_node", "txt_zone_name"}), "3区 永寿宫");
  EXPECT_EQ(node_as<engine::GUIImage>({"node_login", "mid_node", "img_zone_status"})->frame(), "login_zone_status_3");
  EXPECT_FALSE(node({"node_login", "mid_node", "img_new_flag"})->visible());
}

TEST_F(LoginViewTest, TheRealNameButtonHidesForAVerifiedAccount) {
  returning_account("verified_1", "verified-1", "verified = 1");
  tap_and_wait({"node_acct_login", "btn_acct_login"});
  ASSERT_EQ(view_->state(), LoginState::login);
  // A fresh quick login shows this button, so its absence here comes from the verified mark set in
  // the account's row.
  EXPECT_FALSE(node({"node_login", "right_top_node", "btn_identity_cfm"})->visible());
}

TEST_F(LoginViewTest, ASlowServiceShowsATimeoutInTheErrorLine) {
  auto slow = service_settings();
  slow.answer_delay_ms = 5000;
  slow.timeout_ms = 1000;
  start_client(slow);
  finish_update();
  tap({"node_not_login", "btn_user_login"});
  type_login("slow_lady", "slow-pass-1");
  tap({"node_acct_login", "btn_acct_login"});
  // By 1200 ms the 1000 ms timeout has passed, while the answer, due after 5000 ms, is still on
  // its way. The further 6000 ms below reach 7200 ms and so take in the late answer.
  run_for(1200);
  EXPECT_EQ(view_->state(), LoginState::acct_login);
  EXPECT_EQ(text({"node_acct_login", "lab_error"}), "连接超时");
  run_for(6000);  // the late answer finds nobody waiting
  EXPECT_EQ(view_->state(), LoginState::acct_login);
}

}  // namespace
}  // namespace court::login
