// The road from start-up to the main screen through the composition root: a new
// player, the same device again, the zone board's pick, and run scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/client.h"
#include "app/run_command.h"
#include "app/run_script.h"
#include "base/clock.h"
#include "engine/node_print.h"
#include "platform/temp_folder.h"

namespace court::app {
namespace {

using engine::Node;

// Drives a whole client, its local game service and a scripted runner from start-up to the main
// screen, then checks the screens, the role state and the written transcript. Each fixture test
// calls boot(), which builds client and runner over one temporary folder, and then moves time by
// hand through the runner, so answers, notices and flights arrive when a step lets them. Booting
// twice in one test stands for restarting the program: the transcript starts empty, while the
// device folder and the service database stay on disk. The tests without the fixture check script
// parsing, folder defaults, screen sizes and the command's own run.
class RoadTest : public ::testing::Test {
 protected:
  // The settings are built anew on each call, but the paths depend on temp_ alone, so two boots
  // with them share one device and one database. A test that wants a second device changes
  // device_dir and leaves service_file as it is.
  ClientSettings settings() const {
    ClientSettings s;
    s.device_dir = (temp_.path() / "device").string();
    s.service_file = (temp_.path() / "service" / "service.db").string();
    // Password hashing runs at its lowest cost here, which keeps the logins of these tests short.
    s.hash_cost = localservice::HashCost::lowest();
    // A fixed seed makes the drawn role names repeat from boot to boot; the test of a taken name
    // depends on getting the same first draw twice.
    s.name_seed = 11;
    return s;
  }
  // Replaces the running client with a new one over the given settings. Afterwards, node pointers
  // and references taken from the earlier client must not be used, so tests copy what they want to
  // compare across a boot.
  void boot(ClientSettings s) {
    // The runner was built on a reference to the client, so it goes first; the other order would
    // leave it pointing at a destroyed client for a moment.
    runner_.reset();
    client_.reset();
    // Emptying the transcript here means that later checks, above all those for an absent line,
    // speak of the latest boot alone.
    lines_.clear();
    auto c = Client::create(clock_, std::move(s));
    ASSERT_TRUE(c.ok()) << c.error().format();
    client_ = std::move(c).value();
    // The runner exists before start() is called, so the transcript can hold the road from its
    // first screen on.
    runner_ = std::make_unique<Runner>(*client_, clock_, [this](const std::string& l) { lines_.push_back(l); });
    auto st = client_->start();
    ASSERT_TRUE(st.ok()) << st.error().format();
  }
  void boot() { boot(settings()); }
  // Whether the transcript holds these lines (by prefix) in this order.
  ::testing::AssertionResult in_order(const std::vector<std::string>& wanted) const {
    // i counts the wanted prefixes found so far. One pass is enough: taking the earliest line that
    // fits leaves the most lines for the rest. Other lines may stand between the matches, so with
    // lines a, x, b the wanted list a, b succeeds, while b, a stops at i = 1 and reports a as
    // missing.
    size_t i = 0;
    for (const std::string& l : lines_) {
      // A line moves i by one at most, so the same prefix wanted twice needs two lines. The bound
      // is tested first because the loop goes on over the remaining lines after the last match,
      // when wanted[i] would lie past the end.
      if (i < wanted.size() && l.starts_with(wanted[i])) ++i;
    }
    if (i == wanted.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const auto& l : lines_) all += "\n  " + l;
    return ::testing::AssertionFailure() << "missing \"" << wanted[i] << "\" in:" << all;
  }
  // Matches the part anywhere in a line, unlike in_order, which compares the start of the line and
  // minds the order.
  bool has_line(std::string_view part) const {
    for (const auto& l : lines_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Searches the current client's scene on each call. The path starts with the view's class name,
  // and a null result means that no such node is in the tree, so a closed view and a hidden one
  // can be told apart.
  Node* at(const std::string& path) { return find_node(client_->scene().root(), path); }
  std::string write_script(const std::string& text) {
    // A fixed file name in the test's own folder: a second call in the same test would overwrite
    // the first script.
    std::string path = (temp_.path() / "road.script").string();
    // Binary mode keeps the newlines as written on each platform. The stream is a temporary, so it
    // is flushed and closed at the end of this statement, before a caller opens the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Members are destroyed in reverse order, so the runner goes first, then the client, then the
  // clock, and the folder last, once the client using its files is gone. The order of these
  // declarations therefore matters.
  platform::testing::TempDir temp_{"court_road_"};
  // The wall clock starts 20000 days after the Unix epoch plus nine hours. That is where the 09:00
  // on the main screen's time label comes from; it does not depend on the machine's own time.
  ManualClock clock_{0, 86400 * 20000 + 9 * 3600};
  std::unique_ptr<Client> client_;
  std::unique_ptr<Runner> runner_;
  std::vector<std::string> lines_;
};

TEST_F(RoadTest, ANewPlayerCreatesARoleAndTheSameDeviceComesBackToIt) {
  boot();
  auto st = runner_->run_default_road();
  ASSERT_TRUE(st.ok()) << st.error().format();
  EXPECT_EQ(client_->screen(), Screen::main);
  EXPECT_TRUE(in_order({"screen LoginView opened", "screen LoginUpdateView opened", "login state node_update",
                        "screen LoginUpdateView closed", "login state node_not_login",
                        "tap LoginView/Node/node_not_login/btn_quick_login", "login state node_login",
                        "screen SelectZoneView opened", "zone picked: 5区 翊坤宫", "screen SelectZoneView closed",
                        "entered zone 5区 翊坤宫 without a role", "screen RoleCreateView opened", "role created: ",
                        "screen LoginView closed", "screen RoleCreateView closed", "screen MainUIView opened"}));
  ASSERT_TRUE(client_->entered_role().has_value());
  // A copy, because the second boot below destroys the client that holds the entered role.
  service::RoleInfo first = *client_->entered_role();
  EXPECT_EQ(first.level, 1);
  EXPECT_EQ(client_->role().level(), 1);
  // At level 1 the fashion button is hidden while the pet button shows, so the pair proves that
  // buttons are decided one by one and not shown or hidden as a group.
  EXPECT_FALSE(at("MainUIView/Node/node_right_bottom/node_btn_bottom/btn_fashion")->visible());
  EXPECT_TRUE(at("MainUIView/Node/node_right_bottom/node_btn_bottom/btn_pet")->visible());
  EXPECT_EQ(at("MainUIView/Node/node_right_top/node_state/time_label")->as<engine::GUIText>()->text(), "09:00");

  boot();  // the same folders: the same device logs in again
  st = runner_->run_default_road();
  ASSERT_TRUE(st.ok()) << st.error().format();
  EXPECT_EQ(client_->screen(), Screen::main);
  // The role's name is put into the expected line, so entering with a different role would fail
  // here as well as at the id check below.
  EXPECT_TRUE(in_order({"login state node_login", "entered zone 5区 翊坤宫 with role " + first.name,
                        "screen MainUIView opened"}));
  // This holds because boot() emptied the transcript; the first run did open RoleCreateView.
  EXPECT_FALSE(has_line("RoleCreateView")) << "a returning player creates no role";
  ASSERT_TRUE(client_->entered_role().has_value());
  EXPECT_EQ(client_->entered_role()->id, first.id);
}

TEST_F(RoadTest, ANewPlayerWhoseDrawnNameIsTakenDrawsAgain) {
  boot();
  ASSERT_TRUE(runner_->run_default_road().ok());
  // The name is copied before the reboot. It is needed twice below: as the draw that must be
  // refused, and as the name the new role must not have.
  std::string first = client_->entered_role()->name;
  // Another device, the same service and the same draws: the first name is taken.
  ClientSettings s = settings();
  // A new device folder with the old service file means a player unknown to the device but a
  // database that already holds the first role's name.
  s.device_dir = (temp_.path() / "device2").string();
  boot(s);
  auto st = runner_->run_default_road();
  ASSERT_TRUE(st.ok()) << st.error().format();
  EXPECT_EQ(client_->screen(), Screen::main);
  // The two draws need two separate lines, with the refusal's message between them. The second
  // draw is matched by its prefix only, since its name is not known here; the check below proves
  // that it differs.
  EXPECT_TRUE(in_order({"random name " + first, "message: ", "random name ", "role created: "}));
  ASSERT_TRUE(client_->entered_role().has_value());
  EXPECT_NE(client_->entered_role()->name, first);
}

TEST_F(RoadTest, TheRoleStateFromTheServiceDecidesTheButtonsWithoutAnnouncements) {
  boot();
  ASSERT_TRUE(runner_->run_default_road().ok());
  runner_.reset();
  // The client and its service are taken down before the database is edited directly, so the
  // change is read at the next entry and does not arrive as a notice.
  client_.reset();
  {
    auto db = localservice::SqliteDb::open(settings().service_file, 200);
    ASSERT_TRUE(db.ok()) << db.error().format();
    // There is no WHERE clause: the database holds the one role made above. The guides are stored
    // as a comma-separated text, which comes back as the set that guide_done() is asked about.
    auto st = (*db)->exec("UPDATE roles SET level = 2, guides = '14,40', vip_level = 3");
    ASSERT_TRUE(st.ok()) << st.error().format();
  }
  boot();
  ASSERT_TRUE(runner_->run_default_road().ok());
  EXPECT_EQ(client_->role().level(), 2);
  EXPECT_TRUE(client_->role().guide_done(40));
  EXPECT_EQ(client_->role().vip_level(), 3);
  // These three buttons show right after entry with no step for a flight, while btn_battle below
  // stays hidden, so the stored state opens some features and not others.
  for (const char* b : {"btn_fashion", "btn_hero", "btn_eqm"}) {
    EXPECT_TRUE(at("MainUIView/Node/node_right_bottom/node_btn_bottom/" + std::string(b))->visible()) << b;
  }
  EXPECT_FALSE(at("MainUIView/Node/node_right_bottom/node_btn_bottom/btn_battle")->visible());
  EXPECT_FALSE(has_line("flies to")) << "features open on entry are not announced";
}

// The login scene goes on the entry into the world; the session stays with the client.
TEST_F(RoadTest, TheSessionOutlivesTheLoginSceneAndStillServesRequests) {
  boot();
  ASSERT_TRUE(runner_->run_default_road().ok());
  ASSERT_EQ(client_->screen(), Screen::main);
  EXPECT_EQ(client_->login_view(), nullptr);
  ASSERT_TRUE(client_->session().has_value());
  EXPECT_FALSE(client_->session()->token.empty());
  ASSERT_TRUE(client_->entered_zone().has_value());
  EXPECT_EQ(client_->entered_zone()->name, "5区 翊坤宫");
  std::optional<service::Answer<std::vector<service::ZoneRecord>>> got;
  // The request carries the token of the login whose scene is gone. The answer is copied into got
  // by the callback, so got must outlive the step below.
  client_->service().recent_zones({client_->session()->token}, [&](const auto& a) { got = a; });
  // The answer comes through the scheduler, so time has to move before got is looked at.
  runner_->step(100);
  ASSERT_TRUE(got.has_value());
  ASSERT_TRUE(got->ok()) << service::reason_name(got->reason());
  ASSERT_FALSE(got->value().empty());
  // The zone entered a moment ago leads the list, which shows that the entry itself was recorded
  // under this session.
  EXPECT_EQ(got->value().front().id, client_->entered_zone()->id);
  // The token is a secret of the session, so it must not stand in a transcript line.
  for (const auto& l : lines_) EXPECT_EQ(l.find(client_->session()->token), std::string::npos) << l;
}

// An operator raises the played role to level 2: the notice arrives on the scheduler,
// the fashion icon flies (800 ms) and then its button shows. A notice about another
// role changes nothing here.
TEST_F(RoadTest, AnOperatorsLevelNoticeFliesTheFashionButtonIn) {
  boot();
  ASSERT_TRUE(runner_->run_default_road().ok());
  ASSERT_TRUE(client_->entered_role().has_value());
  const int64_t mine = client_->entered_role()->id;
  // The node is looked up once and kept: the main view stays open through the test, so the same
  // button is watched before, during and after its flight.
  Node* fashion = at("MainUIView/Node/node_right_bottom/node_btn_bottom/btn_fashion");
  ASSERT_NE(fashion, nullptr);
  // The button must start hidden, or the final visibility check would prove nothing.
  ASSERT_FALSE(fashion->visible());
  {
    // The inner scope closes this second database connection before the service is asked to write
    // again.
    auto db = localservice::SqliteDb::open(settings().service_file, 200);
    ASSERT_TRUE(db.ok()) << db.error().format();
    auto st = (*db)->exec("INSERT INTO accounts (id, name, password_hash, quick) VALUES (900, 'someone_else', '', 0)");
    ASSERT_TRUE(st.ok()) << st.error().format();
    st = (*db)->exec("INSERT INTO roles (id, account_id, zone_id, name, career, sex) VALUES (901, 900, 5, '别人', 1, 0)");
    ASSERT_TRUE(st.ok()) << st.error().format();
  }
  // Level 30 would be easy to notice if it were applied to the wrong role: the level must still be
  // 1 after a generous 100 ms, and no notice may be written.
  ASSERT_TRUE(client_->service().operator_set_level(901, 30).ok());
  runner_->step(100);
  EXPECT_EQ(client_->role().level(), 1);
  EXPECT_FALSE(has_line("notice: ")) << "another role's notice";

  ASSERT_TRUE(client_->service().operator_set_level(mine, 2).ok());
  // The operator's call stores the level and returns; the client hears of it later. Reading the
  // level before time moves proves that the notice is not delivered within the call.
  EXPECT_EQ(client_->role().level(), 1) << "applied inside the operator's call";
  // One step of 16 ms is enough to deliver the notice. Both the role state and the entered role's
  // record must then say 2, since they are kept apart.
  runner_->step(16);
  EXPECT_EQ(client_->role().level(), 2);
  EXPECT_EQ(client_->entered_role()->level, 2);
  EXPECT_FALSE(fashion->visible()) << "the button waits for its flight";
  // The whole flight time passes in one step, and the button shows at its end. Showing it together
  // with the notice would have failed the check above.
  runner_->step(800);
  EXPECT_TRUE(fashion->visible());
  EXPECT_TRUE(in_order({"notice: role level 2", "feature 10001 opened: i18n_anniu1_shizhuang flies to",
                        "feature 10001 flight landed: btn_fashion shown"}));
}

// Every kind of role notice reaches the role state and writes its transcript line.
TEST_F(RoadTest, EveryRoleNoticeIsAppliedAndWritten) {
  boot();
  ASSERT_TRUE(runner_->run_default_road().ok());
  const int64_t id = client_->entered_role()->id;
  localservice::LocalGameService& op = client_->service();
  // The guides are given as 40, 14 but kept in a sorted set, so the transcript line and the stored
  // state read 14, 40.
  ASSERT_TRUE(op.operator_set_guides(id, {40, 14}).ok());
  ASSERT_TRUE(op.operator_set_grade(id, 3).ok());
  ASSERT_TRUE(op.operator_set_gradeup(id, 2).ok());
  ASSERT_TRUE(op.operator_set_review(id, true).ok());
  // Four notices are waiting, and one step delivers them in the order of the calls, which in_order
  // below relies on.
  runner_->step(16);
  EXPECT_EQ(client_->role().guides(), (std::set<int>{14, 40}));
  EXPECT_EQ(client_->role().grade(), 3);
  EXPECT_EQ(client_->role().gradeup(), 2);
  EXPECT_TRUE(client_->role().review_mode());
  EXPECT_TRUE(in_order({"notice: role guides 14,40", "notice: role grade 3", "notice: role gradeup 2",
                        "notice: role review mode on"}));
  // The service kept them: the next entry starts from them, unannounced.
  boot();
  ASSERT_TRUE(runner_->run_default_road().ok());
  EXPECT_EQ(client_->role().guides(), (std::set<int>{14, 40}));
  EXPECT_EQ(client_->role().grade(), 3);
  EXPECT_EQ(client_->role().gradeup(), 2);
  EXPECT_TRUE(client_->role().review_mode());
}

TEST_F(RoadTest, TheZoneBoardsPickReachesTheStripAndTheEntry) {
  boot();
  // Waits for the login scene to reach its not-logged-in state, for at most 60000 ms of the
  // hand-moved clock. login_view() is tested first because it can be null, as it is once the world
  // is entered.
  ASSERT_TRUE(runner_->step_until(
      [&] { return client_->login_view() && client_->login_view()->state() == login::LoginState::not_login; }, 60000));
  ASSERT_TRUE(runner_->accept_agreement().ok());
  ASSERT_TRUE(runner_->tap("LoginView/Node/node_not_login/btn_quick_login").ok());
  runner_->step(200);
  // The box that appears after a quick login has to be answered before the login scene beneath it
  // can be tapped; the written-out scripts do it with CfmBox/Node/btn_cancel.
  ASSERT_TRUE(runner_->decline_inherit_offer().ok());
  // The same text node is read again after the pick, so the test sees the strip change in place
  // from zone 5 to zone 2.
  auto* name = at("LoginView/Node/node_login/mid_node/txt_zone_name")->as<engine::GUIText>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "5区 翊坤宫");
  ASSERT_TRUE(runner_->tap("LoginView/Node/node_login/mid_node/img_select_zone").ok());
  runner_->step(200);
  ASSERT_TRUE(runner_->tap("SelectZoneView/Node/node_menu/group_1").ok());
  runner_->step(200);
  ASSERT_TRUE(runner_->tap("SelectZoneView/Node/node_zone_list/zone_2/img_bg").ok());
  // Picking a zone does not enter it. The client stays on the login screen until btn_login is
  // tapped, and the zone entered then must be the picked one.
  EXPECT_EQ(client_->screen(), Screen::login);
  EXPECT_EQ(name->text(), "2区 长春宫");
  EXPECT_EQ(at("LoginView/Node/node_login/mid_node/img_zone_status")->as<engine::GUIImage>()->frame(),
            "login_zone_status_2");
  EXPECT_FALSE(at("LoginView/Node/node_login/mid_node/img_new_flag")->visible());
  ASSERT_TRUE(runner_->tap("LoginView/Node/node_login/mid_node/btn_login").ok());
  runner_->step(200);
  EXPECT_TRUE(has_line("entered zone 2区 长春宫 without a role"));
  EXPECT_EQ(client_->screen(), Screen::role_create);
}

TEST_F(RoadTest, WhileTheZoneBoardIsOpenTheLoginSceneBeneathTakesNoTap) {
  boot();
  ASSERT_TRUE(runner_->step_until(
      [&] { return client_->login_view() && client_->login_view()->state() == login::LoginState::not_login; }, 60000));
  ASSERT_TRUE(runner_->accept_agreement().ok());
  ASSERT_TRUE(runner_->tap("LoginView/Node/node_not_login/btn_quick_login").ok());
  runner_->step(200);
  ASSERT_TRUE(runner_->decline_inherit_offer().ok());
  ASSERT_TRUE(runner_->tap("LoginView/Node/node_login/mid_node/img_select_zone").ok());
  runner_->step(200);
  ASSERT_NE(at("SelectZoneView"), nullptr);
  // Asks the router for its open views, which shows whether the notice opened wherever its nodes
  // would stand in the tree.
  auto notice_open = [&] {
    for (const common::View* v : client_->router().open_views()) {
      if (v->class_name() == "LoginNoticeView") return true;
    }
    return false;
  };
  const std::string notice = "LoginView/Node/node_login/right_top_node/btn_notice";
  // The tap itself succeeds although it reaches another view: a tap goes to whatever lies on top
  // at that point. That is why the result is judged by the open views and the transcript and not
  // by this status.
  ASSERT_TRUE(runner_->tap(notice).ok());
  EXPECT_FALSE(notice_open()) << "the notice opened over the board";
  EXPECT_TRUE(has_line("  the tap landed on SelectZoneView"));
  EXPECT_NE(at("SelectZoneView"), nullptr) << "the board stays open";
  // Once the board is closed, the same tap opens the notice.
  ASSERT_TRUE(runner_->tap("SelectZoneView/Node/node_bg/btn_close").ok());
  // Without this second tap the test could pass with a button that opens nothing at all.
  ASSERT_TRUE(runner_->tap(notice).ok());
  EXPECT_TRUE(notice_open());
}

TEST_F(RoadTest, BackFromRoleCreationShowsTheLoginSceneInItsLoggedInState) {
  boot();
  // The steps are spelled out because run_default_road() would go on through role creation, while
  // this road must turn back there and enter a second time.
  auto steps = parse_script(
      "step 5000\n"
      "tap UserProtoView/Node/btn_ok\n"
      "tap LoginView/Node/node_not_login/btn_quick_login\n"
      "step 200\n"
      "tap CfmBox/Node/btn_cancel\n"
      "tap LoginView/Node/node_login/mid_node/btn_login\n"
      "step 200\n"
      "tap RoleCreateView/Node/node_func/btn_back\n"
      "expect visible LoginView/Node/node_login/mid_node/btn_login\n"
      "tap LoginView/Node/node_login/mid_node/btn_login\n"
      "step 200\n"
      "expect visible RoleCreateView\n",
      "back.script");
  ASSERT_TRUE(steps.ok()) << steps.error().format();
  auto st = runner_->run(*steps, "back.script");
  ASSERT_TRUE(st.ok()) << st.error().format();
  EXPECT_EQ(client_->screen(), Screen::role_create);
  // at() must find the node here, so the login scene is hidden but still in the tree; that is how
  // leaving role creation can bring it back already logged in.
  EXPECT_FALSE(at("LoginView")->visible()) << "out of sight while a role is made";
  // RoleCreateView has to open twice with a close between, so a view that stayed open the whole
  // time would not match.
  EXPECT_TRUE(in_order({"screen RoleCreateView opened", "role creation left", "screen RoleCreateView closed",
                        "screen RoleCreateView opened"}));
}

TEST_F(RoadTest, AScriptTypesTapsStepsAndExpects) {
  std::string script = write_script(
      "# a new player with a typed name\n"
      "step 5000\n"
      "expect visible LoginView/Node/node_not_login/btn_quick_login\n"
      "tap UserProtoView/Node/btn_ok\n"
      "tap LoginView/Node/node_not_login/btn_quick_login\n"
      "step 200\n"
      "tap CfmBox/Node/btn_cancel\n"
      "expect text LoginView/Node/node_login/mid_node/txt_zone_name 5区 翊坤宫\n"
      "tap LoginView/Node/node_login/mid_node/btn_login\n"
      "step 200\n"
      "tap RoleCreateView/Node/node_menu/node_sex/btn_sex_male\n"
      "type RoleCreateView/Node/node_name/Image_6/edit_name 沈子墨\n"
      "tap RoleCreateView/Node/node_func/btn_enter\n"
      "step 200\n"
      "expect visible MainUIView/Node/node_right_bottom/node_btn_right/btn_shop\n"
      "device battery 0.5\n"
      "device network cellular\n"
      "step 1000\n"
      "expect visible MainUIView/Node/node_right_top/node_state/gprs_status_img\n"
      "expect visible GuideView/Node/btn_skip\n"
      "tap GuideView/Node/btn_skip\n"
      "step 16\n"
      "tap MainUIView/Node/node_right_bottom/node_btn_right/btn_shop\n"
      "step 16\n"
      "expect visible ShopView\n");
  boot();
  // The script is read back from disk, so the multi-byte names pass through a file as they would
  // for a user's script.
  std::ifstream in(script);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto steps = parse_script(text, script);
  ASSERT_TRUE(steps.ok()) << steps.error().format();
  auto st = runner_->run(*steps, script);
  ASSERT_TRUE(st.ok()) << st.error().format();
  ASSERT_TRUE(client_->entered_role().has_value());
  // The typed name and the male button's sex value must arrive in the created role, which shows
  // that both were taken from the form and not from its defaults or a drawn name.
  EXPECT_EQ(client_->entered_role()->name, "沈子墨");
  EXPECT_EQ(client_->entered_role()->sex, 1);
  // With the battery at 0.5 the bar is 11 wide. The script's step of 1000 ms lets the status
  // display take up the new device state.
  EXPECT_DOUBLE_EQ(at("MainUIView/Node/node_right_top/node_state/battery_prog_img")->size().width, 11);
  EXPECT_TRUE(has_line("tap btn_shop: opened ShopView()"));
  EXPECT_TRUE(has_line("type RoleCreateView/Node/node_name/Image_6/edit_name: \"沈子墨\""));
}

// A registration password shown in clear ("show password" ticked) is still a
// secret: neither the typed line nor a failed expect prints it.
TEST_F(RoadTest, ARegistrationPasswordShownInClearNeverReachesTheTranscript) {
  boot();
  // The password is 11 characters long; the search for "11" further down looks for exactly that
  // number.
  const std::string pwd = "Hunter2pass";
  auto steps = parse_script(
      "step 5000\n"
      "tap UserProtoView/Node/btn_ok\n"
      "tap LoginView/Node/node_not_login/btn_user_login\n"
      "tap LoginView/Node/node_acct_login/btn_reg_acct\n"
      "tap LoginView/Node/node_acct_reg/cb_show_pwd\n"
      "type LoginView/Node/node_acct_reg/img_reg_acct_psw_bg/edit_box " + pwd + "\n"
      "expect text LoginView/Node/node_acct_reg/img_reg_acct_psw_bg/edit_box other\n",
      "s");
  ASSERT_TRUE(steps.ok()) << steps.error().format();
  auto st = runner_->run(*steps, "s");
  // The run must fail: its last step expects the text "other" in a box that holds the password.
  // This is the way to get the error message that could quote the real text.
  ASSERT_FALSE(st.ok());
  auto* box = at("LoginView/Node/node_acct_reg/img_reg_acct_psw_bg/edit_box")->as<engine::GUIEditBox>();
  ASSERT_NE(box, nullptr);
  // An unmasked box is the point of the test. If the tick had not worked, the secrecy checks would
  // pass for the ordinary masked case alone.
  EXPECT_FALSE(box->masked()) << "shown in clear on screen";
  EXPECT_EQ(st.error().message.find(pwd), std::string::npos) << st.error().message;
  EXPECT_TRUE(has_line("img_reg_acct_psw_bg/edit_box: a secret"));
  for (const auto& l : lines_) {
    if (l.find("edit_box") != std::string::npos) {
      // Even the length of a secret is not told. The search is limited to lines about an edit box,
      // because "11" may stand in other lines for harmless reasons.
      EXPECT_EQ(l.find("11"), std::string::npos) << "the length: " << l;
    }
  }
  for (const auto& l : lines_) EXPECT_EQ(l.find(pwd), std::string::npos) << l;
  // The printed scene tree is another place where a box's text could come out, so it is searched
  // as well.
  EXPECT_EQ(engine::print_tree(client_->scene().root()).find(pwd), std::string::npos);
}

// A box keeps what fits its maximum length; the transcript says the text was cut, and
// to how many characters, rather than report the whole text as typed.
TEST_F(RoadTest, ATypedTextLongerThanItsBoxIsCutAndTheTranscriptSaysSo) {
  boot();
  // Both texts are longer than their boxes: 30 characters go into a box of 16 and 25 into a box of
  // 20, so 14 and 5 characters are lost.
  const std::string name(30, 'n'), pwd(25, 'p');
  auto steps = parse_script(
      "step 5000\n"
      "tap LoginView/Node/node_not_login/btn_user_login\n"
      "type LoginView/Node/node_acct_login/img_acct_login_name_bg/edit_box " + name + "\n"
      "type LoginView/Node/node_acct_login/img_acct_login_psw_bg/edit_box " + pwd + "\n"
      "type LoginView/Node/node_acct_login/img_acct_login_name_bg/edit_box short\n",
      "s");
  ASSERT_TRUE(steps.ok()) << steps.error().format();
  auto st = runner_->run(*steps, "s");
  ASSERT_TRUE(st.ok()) << st.error().format();
  // The name is quoted as kept, 16 characters, while the password is reported as a secret and only
  // the limit of 20 is told.
  EXPECT_TRUE(in_order({"type LoginView/Node/node_acct_login/img_acct_login_name_bg/edit_box: \"" +
                            std::string(16, 'n') + "\" (cut to 16 characters)",
                        "type LoginView/Node/node_acct_login/img_acct_login_psw_bg/edit_box: a secret (cut to 20 "
                        "characters)"}));
  // Typing replaces what the box held. Were it added to the full box, the 16 old characters would
  // still stand there instead of "short".
  EXPECT_TRUE(has_line("img_acct_login_name_bg/edit_box: \"short\""));
  // A text that fits must carry no note about cutting, even right after a longer one was cut in
  // the same box.
  EXPECT_FALSE(has_line("\"short\" (cut"));
}

// A failed update shows the region's words; the cause goes to the transcript only;
// a tap on the bar's frame runs it again.
TEST_F(RoadTest, AFailedUpdateIsRunAgainByATapOnTheBar) {
  // The manifest is written before boot() and its stream closed by the inner scope, so the update
  // finds the whole bad text on its first try.
  ClientSettings s = settings();
  s.update_manifest = (temp_.path() / "manifest.txt").string();
  std::filesystem::create_directories(std::filesystem::path(s.service_file).parent_path());
  {
    std::ofstream bad(s.update_manifest);
    bad << "not a manifest\n";
  }
  boot(s);
  runner_->step(2000);
  EXPECT_TRUE(has_line("update failed: "));
  EXPECT_TRUE(has_line("message: 更新失败，请点击进度条重试"));
  for (const auto& l : lines_) {
    // Lines starting with "message: " are what the player is told, so the technical word must not
    // occur there; the "update failed: " line may carry the cause.
    if (l.starts_with("message: ")) {
      EXPECT_EQ(l.find("manifest"), std::string::npos) << l;
    }
  }
  // After the failure the login scene waits in its update state instead of going on to the login.
  EXPECT_EQ(client_->login_view()->state(), login::LoginState::update);
  {
    // Truncating replaces the bad text instead of adding to it. The client is not booted again, so
    // the next try must read the file anew.
    std::ofstream good(s.update_manifest, std::ios::trunc);
    good << "court-update-manifest 1\nversion\t1.0.0\n";
  }
  ASSERT_TRUE(runner_->tap("LoginView/Node/node_update/Image_3").ok());
  runner_->step(2000);
  EXPECT_EQ(client_->login_view()->state(), login::LoginState::not_login);
  EXPECT_TRUE(in_order({"update failed", "tap LoginView/Node/node_update/Image_3", "update done"}));
}

TEST_F(RoadTest, AFailedExpectNamesTheScriptLine) {
  boot();
  auto steps = parse_script("step 16\nexpect visible MainUIView\n", "x.script");
  ASSERT_TRUE(steps.ok());
  auto st = runner_->run(*steps, "x.script");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().format(), "x.script:2:1: error: no node at MainUIView");
}

// Lines and columns count from 1. Empty lines count too, so in "\nstep ten" the bad word is at
// 2:6. When a word is missing, the column is the one just past the text: "tap" gives 1:4.
TEST(RunScript, ParseErrorsCarryLineAndColumn) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Columns count characters, not bytes: in "type 铜" followed by a control character, 铜 takes
  // three bytes but one column, so the error is at 7. The text with a NUL is built with its
  // length, 22, because a plain literal would end at the NUL and lose "/Missing".
  const Case cases[] = {
      {"jump A", "s:1:1: error: unknown step 'jump' (tap, type, step, expect, device, shot, service, code, open, figure, ask, drag)"},
      {"\nstep ten", "s:2:6: error: step takes milliseconds, 0 to 86400000"},
      {"tap", "s:1:4: error: expected a node path"},
      {"tap A B", "s:1:7: error: unexpected words after the step"},
      {"expect gone A", "s:1:8: error: expect takes 'text', 'visible', 'hidden', 'grey' or 'answer'"},
      {"drag A", "s:1:7: error: drag takes canvas pixels, -10000 to 10000"},
      {"drag A x", "s:1:8: error: drag takes canvas pixels, -10000 to 10000"},
      {"expect grey", "s:1:12: error: expected a node path"},
      {"open", "s:1:5: error: open takes a window id"},
      {"open win_", "s:1:6: error: open: bad window id \"win_\": no view class"},
      {"device battery 2", "s:1:16: error: device battery takes a fraction from 0 to 1"},
      {"device network 5g", "s:1:16: error: device network takes wifi, cellular or none"},
      {"ask", "s:1:4: error: ask takes a verb and its words"},
      {"expect answer", "s:1:14: error: expect answer takes the words the answer printed"},
      {"service give 11005", "s:1:19: error: service give takes an item id and a count"},
      {"service give x 1", "s:1:14: error: service give takes an item id and a count"},
      {"service lucky 10009 5", "s:1:22: error: service lucky takes a lucky day id and its start and end (unix seconds)"},
      {"service lucky 0 5", "s:1:17: error: unexpected words after the step"},
      {"code A", "s:1:7: error: code takes the phone number or e-mail address it went to"},
      {"code A b@c d", "s:1:12: error: unexpected words after the step"},
      // A NUL would cut the line where it is printed, naming a node that exists.
      {std::string("tap LoginView\0/Missing", 22), "s:1:14: error: control character 0x00 in a script line (only TAB may stand there)"},
      {"step 1\ntype A \x1b[2J", "s:2:8: error: control character 0x1B in a script line (only TAB may stand there)"},
      {"tap A\x7F", "s:1:6: error: control character 0x7F in a script line (only TAB may stand there)"},
      {"type 铜\xC2\x85", "s:1:7: error: control character 0xC2 in a script line (only TAB may stand there)"},
      // An error quotes a bounded excerpt of a huge word.
      {std::string(100000, 'j'), "s:1:1: error: unknown step '" + std::string(40, 'j') + "…' (tap, type, step, expect, device, shot, service, code, open, figure, ask, drag)"},
  };
  for (const Case& c : cases) {
    auto r = parse_script(c.text, "s");
    // A text that parses by mistake is reported with the error it should have given, which tells
    // the cases apart.
    ASSERT_FALSE(r.ok()) << c.error;
    EXPECT_EQ(r.error().format(), c.error);
  }
  // The double space before 11200 yields no empty word. The words of an expected answer stay
  // together as one text, and the lucky day's words hold its start and end but not its id.
  auto asked = parse_script("ask reinforce 10001 11005x3  11200\nexpect answer ok level 3\nservice lucky 10009 1 2\n", "s");
  ASSERT_TRUE(asked.ok()) << asked.error().format();
  EXPECT_EQ((*asked)[0].text, "reinforce");
  EXPECT_EQ((*asked)[0].words, (std::vector<std::string>{"10001", "11005x3", "11200"}));
  EXPECT_EQ((*asked)[1].text, "ok level 3");
  EXPECT_EQ((*asked)[2].words, (std::vector<std::string>{"1", "2"}));
  auto ok = parse_script("# note\n\ntype A/B  two words \nexpect text A 5区 翊坤宫\ntype A/B a\tb\n", "s");
  ASSERT_TRUE(ok.ok()) << ok.error().format();
  ASSERT_EQ(ok->size(), 3u);
  // A tab inside typed text is kept; it is the one control character a script line may hold.
  EXPECT_EQ((*ok)[2].text, "a\tb");
  // Extra blanks before the text are dropped, but the blank at its end belongs to what is typed.
  EXPECT_EQ((*ok)[0].text, "two words ");
  EXPECT_EQ((*ok)[0].line, 3);
  EXPECT_EQ((*ok)[1].text, "5区 翊坤宫");
}

// An absolute cache folder is used as it is. An empty or relative one is passed over in favour of
// .cache under the home folder, and with neither given there is no answer at all.
TEST(RunCommand, DefaultFoldersLieUnderTheCacheFolder) {
  EXPECT_EQ(cache_dir("/x/cache", "/home/u"), std::filesystem::path("/x/cache"));
  EXPECT_EQ(cache_dir("", "/home/u"), std::filesystem::path("/home/u/.cache"));
  EXPECT_EQ(cache_dir("relative", "/home/u"), std::filesystem::path("/home/u/.cache"));
  EXPECT_FALSE(cache_dir(nullptr, nullptr).has_value());
  RunOptions o;
  o.service_file = "/given.db";
  // Defaults fill what was left empty: device_dir gets its place under the cache folder, while the
  // service file given above stays.
  apply_default_folders(o, "/c");
  EXPECT_EQ(o.device_dir, "/c/court/device");
  EXPECT_EQ(o.service_file, "/given.db");
  auto s = parse_screen("1624x750");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(*s, (engine::Size{1624, 750}));
  // The refused sizes cover a missing side, a zero, a minus sign, a third number and a side that
  // is too large.
  for (const char* bad : {"1624", "x750", "0x750", "1624x", "16x24x2", "-5x3", "99999x2"}) {
    EXPECT_FALSE(parse_screen(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace court::app

namespace court::app {
namespace {

TEST(RunCommand, TheBuiltInRoadEndsOnTheMainScreenWithAShotPerScreen) {
  platform::testing::TempDir temp("court_run_");
  RunOptions o;
  o.shots_dir = (temp.path() / "shots").string();
  o.screen = {1624, 750};
  // A morning with no activity window open: at other hours a window's join prompt
  // comes up on the main screen too.
  o.start_unix_seconds = unix_seconds_at("2026-12-21 09:00", 8 * 60);
  apply_default_folders(o, temp.path());
  std::vector<std::string> out, err;
  int rc = run_client(o, [&](const std::string& l) { out.push_back(l); }, [&](const std::string& l) { err.push_back(l); });
  // The guard on err matters: the message is built when the run fails, and reading err[0] of an
  // empty list would then be undefined.
  ASSERT_EQ(rc, 0) << (err.empty() ? "" : err[0]);
  EXPECT_EQ(out.back(), "court run: ended on MainUIView");
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(o.shots_dir)) files.push_back(e.path().filename().string());
  // A directory is listed in no fixed order. The two-digit numbers make sorting by name give the
  // order of the shots, 10 after 09.
  std::sort(files.begin(), files.end());
  // Each screen once its first answers are in, and each new form of the login scene.
  EXPECT_EQ(files, (std::vector<std::string>{"01_LoginView.png", "02_LoginUpdateView.png", "03_LoginView_node_not_login.png",
                                             "04_UserProtoView.png", "05_CfmBox.png", "06_LoginView_node_login.png",
                                             "07_SelectZoneView.png", "08_RoleCreateView.png", "09_MainUIView.png",
                                             "10_GuideView.png"}));
  std::ifstream png(std::filesystem::path(o.shots_dir) / "09_MainUIView.png", std::ios::binary);
  // Filled with zeros, so a missing or too short picture fails the comparison instead of reading
  // stray bytes.
  char sig[8] = {};
  png.read(sig, 8);
  // The PNG signature starts with a byte outside ASCII, and the letters follow in bytes 1 to 3.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  // A bad script stops the run with its line.
  std::ofstream(temp.path() / "bad.script") << "step 16\ntap Nowhere\n";
  // The options are used again for the second run, now with a script in place of the built-in road
  // and no folder for shots.
  o.shots_dir.clear();
  o.script_file = (temp.path() / "bad.script").string();
  err.clear();
  EXPECT_EQ(run_client(o, [](const std::string&) {}, [&](const std::string& l) { err.push_back(l); }), 1);
  // One line of error and exit code 1: the run stops at the failing step and names the script's
  // path, line and column.
  ASSERT_EQ(err.size(), 1u);
  EXPECT_EQ(err[0], o.script_file + ":2:1: error: no node at Nowhere");
}

}  // namespace
}  // namespace court::app
